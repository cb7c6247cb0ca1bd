/*
 * Animates the spinner from a timer: every tick advances the current step by one of twelve and
 * repaints, and the paint draws all twelve spokes with the current one darkest and the ones behind
 * it fading. Starting and stopping pair the timer with showing and hiding the widget, so a stopped
 * spinner costs neither ticks nor paints.
 */
#include <TmwCore/Platform/Spinner.h>

#include <QPainter>

#include <algorithm>

namespace {
constexpr int Spokes = 12;
constexpr int StepMs = 80;
} // namespace

Spinner::Spinner(QWidget *parent)
    : QWidget(parent)
{
    m_timer.setInterval(StepMs);
    // Wraps 11 back to 0, so the step is always a spoke index.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % Spokes;
        update();
    });
    // Clicks pass through to the widget beneath, so the spinner can sit over other content.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

Spinner::~Spinner() = default;

void Spinner::startAnimation()
{
    if (m_timer.isActive())
        return;
    m_step = 0;
    m_timer.start();
    show();
}

void Spinner::stopAnimation()
{
    if (!m_timer.isActive())
        return;
    m_timer.stop();
    hide();
}

void Spinner::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QSize Spinner::sizeHint() const
{
    return {32, 32};
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height());
    if (side <= 0)
        return;
    painter.translate(width() / 2.0, height() / 2.0);
    const qreal outer = side / 2.0;
    const qreal inner = outer * 0.45;
    QPen pen(m_color);
    pen.setWidthF(std::max(1.5, side / 12.0));
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 0; i < Spokes; ++i) {
        // The spoke at the current step is darkest; the ones behind it fade out.
        const int age = (m_step - i + Spokes) % Spokes;
        QColor color = m_color;
        // Age 0 gives alpha 1.0; age 11 gives 1 - 0.75 * 11 / 12 = 0.3125, so no spoke fades out
        // completely.
        color.setAlphaF(1.0 - 0.75 * age / Spokes);
        pen.setColor(color);
        painter.setPen(pen);
        painter.save();
        painter.rotate(360.0 * i / Spokes);
        // The outer end is pulled in by half the pen width so the round cap stays inside the
        // widget's radius.
        painter.drawLine(QPointF(0, -inner), QPointF(0, -outer + pen.widthF() / 2));
        painter.restore();
    }
}
