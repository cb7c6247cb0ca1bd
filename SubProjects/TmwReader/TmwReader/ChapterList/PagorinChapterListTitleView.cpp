/*
 * Builds and lays out a chooser panel's title row. initView makes the inherited title label wrap
 * and sit top-centred. Each add method creates its button once and relays out at once.
 * layoutSubviews reads the current frames and hands them to calcFrames, which has no side effects:
 * the source button keeps its own x, the refresh button sits inset from the right edge, and the
 * title fills the gap between them, all centred vertically.
 */
#include <TmwReader/ChapterList/PagorinChapterListTitleView.h>

#include <TmwCore/Platform/Geometry.h>
#include <TmwCore/QxViews/QxChain.h>
#include <TmwReader/ChapterList/PagorinRefreshButton.h>

#include <QLabel>
#include <QPushButton>
#include <QStyle>

PagorinChapterListTitleView::PagorinChapterListTitleView(QWidget *parent)
    : PagorinTitleLabelView(parent)
{ }

PagorinChapterListTitleView::~PagorinChapterListTitleView() = default;

void PagorinChapterListTitleView::initView()
{
    PagorinTitleLabelView::initView();
    QLabel *field = Qx::center(bookTitleField());
    // Long titles wrap anywhere (CJK titles have no spaces); the one-line-high field
    // shows the first line, cut at the bottom.
    field->setWordWrap(true);
    field->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

PagorinChapterListTitleView *PagorinChapterListTitleView::addSourcesButton()
{
    // Repeat calls return early, so a second call never makes a second button.
    if (m_sourceButton) {
        return this;
    }
    m_sourceButton = new QPushButton(this);
    m_sourceButton->setFlat(true);
    m_sourceButton->setFocusPolicy(Qt::NoFocus);
    m_sourceButton->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    QFont font = m_sourceButton->font();
    font.setPixelSize(14);
    m_sourceButton->setFont(font);
    m_sourceButton->setStyleSheet(QStringLiteral("text-align: left; border: none;"));
    Geometry::setFrame(m_sourceButton, SourceButtonFrame);
    m_sourceButton->setText(qtTrId("BookSourceChange"));
    Qx::fixWidth(m_sourceButton, 14 + m_sourceButton->iconSize().width());
    m_sourceButton->show();
    // Relays out now so the title narrows around the new button.
    relayoutSubviews();
    return this;
}

PagorinChapterListTitleView *PagorinChapterListTitleView::addRefreshButton()
{
    if (m_refreshButton) {
        return this;
    }
    m_refreshButton = QxInitView::create<PagorinRefreshButton>(this);
    m_refreshButton->show();
    relayoutSubviews();
    return this;
}

void PagorinChapterListTitleView::startLoading()
{
    // Without a refresh button, loading calls do nothing.
    if (m_refreshButton) {
        m_refreshButton->startLoading();
    }
}

void PagorinChapterListTitleView::stopLoading()
{
    if (m_refreshButton) {
        m_refreshButton->stopLoading();
    }
}

PagorinChapterListTitleView::Frames
PagorinChapterListTitleView::calcFrames(const QSizeF &size, const QRectF &sourceButton,
                                        const QSizeF &refreshButton, qreal titleHeight)
{
    // A null size leaves all three frames empty.
    if (size.isNull()) {
        return {};
    }
    Frames frames;
    qreal left = 0;
    qreal right = size.width();
    // Example: size 300×66 with the {5,23,55,20} frame puts the source button at (5,23), 55×20,
    // and the title starts at x 60.
    if (!sourceButton.isEmpty()) {
        frames.source = QRectF(sourceButton.x(), (size.height() - sourceButton.height()) * 0.5,
                               sourceButton.width(), sourceButton.height());
        left = frames.source.right();
    }
    if (!refreshButton.isEmpty()) {
        // Example: width 300 with a 30×30 refresh button puts it at (260,18), so the title ends at
        // x 260.
        frames.refresh = QRectF(QPointF(size.width() - refreshButton.width() - RefreshButtonInset,
                                        (size.height() - refreshButton.height()) * 0.5),
                                refreshButton);
        right = frames.refresh.left();
    }
    // With both examples above and a 25-high title, the title is at (60,20.5) and is 200 wide.
    frames.title = QRectF(left, (size.height() - titleHeight) * 0.5, right - left, titleHeight);
    return frames;
}

void PagorinChapterListTitleView::layoutSubviews(const QSizeF &size)
{
    QLabel *field = bookTitleField();
    if (size.isNull() || !field) {
        return;
    }
    // An absent button passes an empty rect, which calcFrames treats as no button, so the title
    // widens into its space.
    const QRectF source = m_sourceButton ? Geometry::frame(m_sourceButton) : QRectF();
    const QSizeF refresh = m_refreshButton ? Geometry::frame(m_refreshButton).size() : QSizeF();
    // The field keeps its current height; only its position and width change.
    const Frames frames = calcFrames(size, source, refresh, Geometry::frame(field).height());
    if (m_sourceButton) {
        Geometry::setFrame(m_sourceButton, frames.source);
    }
    if (m_refreshButton) {
        Geometry::setFrame(m_refreshButton, frames.refresh);
    }
    Geometry::setFrame(field, frames.title);
}
