#include <TmwReader/Reader/PagorinContentView.h>

#include <TmwCore/Platform/Geometry.h>
#include <TmwCore/QxViews/QxChain.h>

#include <QChildEvent>
#include <QLabel>

#include <algorithm>
#include <utility>

namespace {

constexpr qreal kNoticeMaxWidth = 440;
constexpr qreal kNoticeMargin = 20;
constexpr qreal kNoticeHeight = 96;
// Below the middle by more than half the spinner, so the two never overlap.
constexpr qreal kNoticeBelowMiddle = 36;

} // namespace

PagorinContentView::PagorinContentView(QWidget *parent)
    : QWidget(parent)
{ }

PagorinContentView::~PagorinContentView() = default;

void PagorinContentView::setNotice(const QString &text)
{
    if (text.isEmpty()) {
        // Only a failed load has a notice: otherwise the area holds nothing but pages.
        delete std::exchange(m_noticeLabel, nullptr);
        return;
    }
    if (!m_noticeLabel) {
        m_noticeLabel = Qx::color(Qx::label(this, 15), QColor(0x80, 0x80, 0x80));
        m_noticeLabel->setWordWrap(true);
        m_noticeLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // The pages below keep their mouse (text selection) where the notice lies.
        m_noticeLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_noticeLabel->setText(text);
    placeNotice();
    m_noticeLabel->raise();
    m_noticeLabel->show();
}

QString PagorinContentView::notice() const
{
    return m_noticeLabel ? m_noticeLabel->text() : QString();
}

QRectF PagorinContentView::noticeFrame(const QSizeF &size)
{
    const qreal width = std::clamp<qreal>(size.width() - 2 * kNoticeMargin, 0, kNoticeMaxWidth);
    const qreal height = std::min<qreal>(kNoticeHeight, std::max<qreal>(0, size.height()));
    const qreal top = std::clamp<qreal>(size.height() / 2 + kNoticeBelowMiddle, 0,
                                        std::max<qreal>(0, size.height() - height));
    return {(size.width() - width) / 2, top, width, height};
}

void PagorinContentView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeNotice();
}

void PagorinContentView::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
    // A chapter's pages arrive while a notice may be up: the notice stays on top.
    if (event->added() && m_noticeLabel && event->child() != m_noticeLabel)
        m_noticeLabel->raise();
}

void PagorinContentView::placeNotice()
{
    if (m_noticeLabel)
        Geometry::setFrame(m_noticeLabel, noticeFrame(size()));
}
