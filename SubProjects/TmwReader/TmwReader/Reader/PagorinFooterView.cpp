/*
 * Lays out the footer's page-number labels and its message label. The mode methods flip
 * m_singlePage, update visibility through showFields() and rerun layoutSubviews() at the current
 * size. Each layout pass refits the message to the full-width frame. The static fitMessage() tries
 * pixel sizes from 15 down to 11 and stops at the first that fits on one line, at a sentence break
 * or by word wrap; it elides only past the floor.
 */
#include <TmwReader/Reader/PagorinFooterView.h>

#include <TmwCore/Platform/AnimationContext.h>
#include <TmwCore/Platform/Geometry.h>
#include <TmwCore/QxViews/QxChain.h>

#include <QFontMetricsF>

#include <cmath>

PagorinFooterView::PagorinFooterView(QWidget *parent)
    : QxLayoutView(parent)
{ }

PagorinFooterView::~PagorinFooterView() = default;

QLabel *PagorinFooterView::createPageField()
{
    // Both number labels are built the same way: 18-pixel Arial, centred, light grey at alpha 153
    // (0.6 × 255).
    QLabel *field = Qx::center(Qx::label(this, 18));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(18);
    Qx::font(field, font);
    return Qx::color(field, QColor(188, 188, 188, qRound(0.6 * 255)));
}

void PagorinFooterView::initView()
{
    m_firstPageField = createPageField();
    m_secondPageField = createPageField();
    // Darker than the numbers: it tells of something that went wrong.
    m_messageField
        = Qx::color(Qx::center(Qx::label(this, kMessagePixelSize)), QColor(0x80, 0x80, 0x80));
    // Too long for a narrow strip, a message goes over two lines (see fitMessage()).
    m_messageField->setWordWrap(true);
    // The message label stays hidden until setMessage() gets a non-empty text; from then on
    // showFields() alone decides its visibility.
    m_messageField->hide();
}

bool PagorinFooterView::singlePage() const
{
    return m_singlePage;
}

void PagorinFooterView::addSecondPageField()
{
    // Returns early when already in two-page mode, so a repeat call does not rerun the layout.
    if (!singlePage())
        return;
    m_singlePage = false;
    showFields();
    layoutSubviews(frameSize());
}

void PagorinFooterView::removeSecondPageField()
{
    if (singlePage())
        return;
    m_singlePage = true;
    showFields();
    layoutSubviews(frameSize());
}

void PagorinFooterView::setMessage(const QString &text)
{
    m_message = text;
    fitMessage();
    showFields();
}

QString PagorinFooterView::message() const
{
    return m_message;
}

void PagorinFooterView::fitMessage()
{
    QFont font = m_messageField->font();
    // Fits against the contents rect, so the result depends on the frame that layoutSubviews()
    // last gave the field.
    const MessageFit fit = fitMessage(m_message, font, m_messageField->contentsRect().size());
    font.setPixelSize(fit.pixelSize);
    m_messageField->setFont(font);
    Qx::value(m_messageField, fit.shown);
    // The tool tip holds the full text only when it was elided. Otherwise it is cleared, so an old
    // tool tip cannot outlive its message.
    m_messageField->setToolTip(fit.cut ? m_message : QString());
}

PagorinFooterView::MessageFit PagorinFooterView::fitMessage(const QString &text, const QFont &font,
                                                            const QSize &size)
{
    // The message tells the reader what to do: smaller or over two lines, it stays whole
    // down to the narrowest window.
    QFont sized = font;
    for (int pixels = kMessagePixelSize; pixels >= kMessageMinPixelSize; --pixels) {
        sized.setPixelSize(pixels);
        // Fractional, as the label lays its lines out.
        const QFontMetricsF metrics(sized);
        const auto fits
            = [&](const QString &line) { return metrics.horizontalAdvance(line) <= size.width(); };
        if (fits(text))
            return {pixels, text};
        // If two lines do not fit the height at this size, only a smaller size can help, since one
        // line has already failed.
        if (std::ceil(2 * metrics.lineSpacing()) > size.height())
            continue;
        // Walks the ". " breaks from the last one backwards, keeping the period on the first line
        // and dropping the space. For "A. B. C" it tries "A. B." / "C", then "A." / "B. C".
        for (qsizetype end = text.lastIndexOf(QLatin1String(". ")); end > 0;
             end = text.lastIndexOf(QLatin1String(". "), end - 1)) {
            const QString first = text.left(end + 1);
            const QString second = text.mid(end + 2);
            if (fits(first) && fits(second))
                return {pixels, first + QLatin1Char('\n') + second};
        }
        // With no sentence break that fits, plain word wrap is measured in a box as wide as the
        // field and effectively unbounded in height. The width check rejects a word too wide to
        // wrap.
        const QRectF wrapped = metrics.boundingRect(QRectF(0, 0, size.width(), 0xffff),
                                                    Qt::AlignHCenter | Qt::TextWordWrap, text);
        if (wrapped.width() <= size.width() && std::ceil(wrapped.height()) <= size.height())
            return {pixels, text};
    }
    // Reached only when no size fits, with sized at the floor. cut is true only when elision
    // actually shortened the text.
    const QString cut = QFontMetricsF(sized).elidedText(text, Qt::ElideRight, size.width());
    return {kMessageMinPixelSize, cut, cut != text};
}

void PagorinFooterView::showFields()
{
    // Any non-empty message hides both number labels; the second label also needs two-page mode to
    // show.
    const bool numbers = m_message.isEmpty();
    m_firstPageField->setVisible(numbers);
    m_secondPageField->setVisible(numbers && !m_singlePage);
    m_messageField->setVisible(!numbers);
}

QRectF PagorinFooterView::singleFrame(const QSizeF &size)
{
    return {QPointF(0, 0), size};
}

std::pair<QRectF, QRectF> PagorinFooterView::pairFrames(const QSizeF &size, qreal splitSpace)
{
    // Example: a width of 400 with the 50 gap gives two labels 175 wide, at x 0 and x 225.
    const qreal width = (size.width() - splitSpace) * 0.5;
    return {QRectF(0, 0, width, size.height()),
            QRectF(width + splitSpace, 0, width, size.height())};
}

void PagorinFooterView::layoutSubviews(const QSizeF &size)
{
    // The message always spans the whole strip, in either mode.
    Geometry::setFrame(m_messageField, singleFrame(size));
    fitMessage();
    if (singlePage()) {
        // Growing to the full width is animated (inside the caller's group, if any).
        AnimationContext::runAnimationGroup([&](AnimationContext &) {
            AnimationContext::animatedSetFrame(m_firstPageField, singleFrame(size));
        });
        return;
    }
    // Placed at once, which also ends a one-page animation still running: it would go on
    // to the full width over the pair.
    const auto [first, second] = pairFrames(size, m_viewSplitSpace);
    AnimationContext::runAnimationGroup([&](AnimationContext &context) {
        context.setDuration(0);
        AnimationContext::animatedSetFrame(m_firstPageField, first);
        AnimationContext::animatedSetFrame(m_secondPageField, second);
    });
}
