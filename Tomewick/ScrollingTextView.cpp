/*
 * Scrolls one text upward in a widget, one unit per timer tick. setString measures the text and
 * places it just below the bottom edge, in bottom-left coordinates. Each tick of drawScrollText
 * lifts it by 1 and wraps it back once it has fully left. paintEvent flips the rectangle into
 * widget coordinates to draw it. The timer is made on the first start and deleted on each stop, so
 * m_timer being null means idle.
 */
#include <Tomewick/ScrollingTextView.h>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
} // namespace

ScrollingTextView::ScrollingTextView(QWidget *parent)
    : QWidget(parent)
{ }

ScrollingTextView::~ScrollingTextView()
{
    // The timer is a child of the view, and stopping here also ends any pending ticks before the
    // widget goes.
    stopScrollText();
}

QFont ScrollingTextView::scrollFont()
{
    const QString family = QStringLiteral("Lucida Grande");
    QFont font = QFontDatabase::hasFamily(family) ? QFont(family) : QFont();
    // A pixel size, not a point size, so the measured height does not follow the screen's dots per
    // inch.
    font.setPixelSize(10);
    return font;
}

QRectF ScrollingTextView::textRectInView() const
{
    // Flips y: top = height − bottom-left y − height. With a view 115 high and a text 50 high at y
    // −50, the top is 115, just below the bottom edge.
    return QRectF(m_textRect.x(), height() - m_textRect.y() - m_textRect.height(),
                  m_textRect.width(), m_textRect.height());
}

bool ScrollingTextView::isTextScrolling() const
{
    return m_timer && m_timer->isActive();
}

void ScrollingTextView::startScrollText()
{
    // Without this guard a repeated start would move the text an extra step at once.
    if (isTextScrolling())
        return;
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setInterval(kTickIntervalMs);
        connect(m_timer, &QTimer::timeout, this, &ScrollingTextView::drawScrollText);
    }
    m_timer->start();
    // The first step is taken at once rather than after 30 ms.
    drawScrollText();
}

void ScrollingTextView::stopScrollText()
{
    if (!m_timer)
        return;
    m_timer->stop();
    m_timer->deleteLater();
    // Clearing the pointer makes the next start build a fresh timer.
    m_timer = nullptr;
}

void ScrollingTextView::drawScrollText()
{
    // Only the vertical extent decides: an empty text (zero width) scrolls like any other.
    const bool overlaps = m_textRect.y() < height() && m_textRect.y() + m_textRect.height() > 0;
    // When the text is fully out, because its bottom-left y has reached the height or its top is
    // at or below 0, it goes back to −height before the step. With a view 115 high and a text 50
    // high, y 115 becomes −50 and then −49.
    if (!overlaps)
        m_textRect.moveTop(-m_textRect.height());
    m_textRect.moveTop(m_textRect.y() + 1);
    update();
}

void ScrollingTextView::setString(const QString &text)
{
    m_font = scrollFont();
    m_attributedString = text;
    const QFontMetricsF metrics(m_font);
    // Wrapping is measured against the current width, so a view not yet sized measures against
    // zero width.
    QRectF measured = metrics.boundingRect(QRectF(0, 0, width(), height()), kTextFlags, text);
    // The 10 extra units leave a gap below the text. A measured 100 becomes 110, starting at y
    // −110.
    measured.setHeight(measured.height() + 10);
    measured.moveTop(-measured.height());
    m_textRect = measured;
}

void ScrollingTextView::paintEvent(QPaintEvent *)
{
    // Nothing is drawn before the first setString, while an empty string that has been set is
    // still painted.
    if (!m_attributedString)
        return;
    QPainter painter(this);
    painter.setFont(m_font);
    painter.setPen(palette().color(QPalette::WindowText));
    // Wrapped against the full width, as measured, so float rounding cannot rewrap a line.
    QRectF target = textRectInView();
    target.setWidth(qMax(target.width(), qreal(width())));
    painter.drawText(target, kTextFlags, *m_attributedString);
}

void ScrollingTextView::mousePressEvent(QMouseEvent *event)
{
    // Taken here, so a click on the text never drags the window.
    event->accept();
    // A click pauses a scrolling text and resumes an idle one from where it stands.
    if (isTextScrolling())
        stopScrollText();
    else
        startScrollText();
}
