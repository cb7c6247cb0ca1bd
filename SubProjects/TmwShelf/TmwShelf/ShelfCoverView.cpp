#include <TmwShelf/ShelfCoverView.h>

#include <TmwShelf/ShelfBookDelegate.h>
#include <TmwShelf/ShelfCoverCache.h>

#include <TmwCore/Platform/Geometry.h>
#include <TmwCore/QxViews/QxImageView.h>

namespace {

// The letter tile stands for a cover that is loading or absent: no spinner over it.
class CoverImageView final : public QxImageView
{
public:
    using QxImageView::QxImageView;

    void startProgressing() override { }
};

} // namespace

ShelfCoverView::ShelfCoverView(const QString &key, const QString &url, QWidget *parent)
    : QWidget(parent)
    , m_imageView(new CoverImageView(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    m_imageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_imageView->setScaling(QxImageView::Scaling::ProportionallyUpOrDown);
    // A failed load leaves the view empty, so the tile stays.
    m_imageView->setFailedImage(QImage());
    if (!url.isEmpty())
        m_imageView->downloadImage(url, std::make_shared<ShelfCoverCache>(key));
}

ShelfCoverView::~ShelfCoverView() = default;

void ShelfCoverView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Geometry::setFrame(m_imageView, ShelfBookDelegate::coverFrame(QRectF(QPointF(0, 0), size())));
}
