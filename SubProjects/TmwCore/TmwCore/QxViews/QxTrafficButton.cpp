/*
 * Draws and runs one of the toolkit's own window buttons. The constructor fixes the kind, size and
 * object name, and wires clicks to perform() on the enclosing window. Enter and leave set the
 * hover flag and repaint, while show and hide clear it. paintEvent() draws the light in the kind's
 * colour, and adds the glyph only while hovered.
 */
#include <TmwCore/QxViews/QxTrafficButton.h>

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// Each kind has a fixed colour; the gray fallback is reached only for a value outside the three
// enumerators.
QColor lightColor(QxTrafficButton::Kind kind)
{
    switch (kind) {
    case QxTrafficButton::Kind::Close:
        return {255, 95, 87};
    case QxTrafficButton::Kind::Minimize:
        return {254, 188, 46};
    case QxTrafficButton::Kind::Zoom:
        return {40, 200, 64};
    }
    return Qt::gray;
}

} // namespace

QxTrafficButton::QxTrafficButton(Kind kind, QWidget *parent)
    : QAbstractButton(parent)
    , m_kind(kind)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    resize(Size.toSize());
    // The array is indexed by the kind's underlying value, so its order must match Kind's Close =
    // 0, Minimize = 1, Zoom = 2.
    static const char *const names[] = {"close", "minimize", "zoom"};
    setObjectName(QLatin1String(names[int(kind)]));
    connect(this, &QAbstractButton::clicked, this, [this] {
        // A button that is its own top-level window has no host to act on, so its clicks do
        // nothing.
        if (window() != this)
            perform(m_kind, window());
    });
}

QxTrafficButton::~QxTrafficButton() = default;

void QxTrafficButton::perform(Kind kind, QWidget *window)
{
    if (!window)
        return;
    switch (kind) {
    case Kind::Close:
        window->close();
        return;
    case Kind::Minimize:
        window->showMinimized();
        return;
    case Kind::Zoom:
        // Zoom leaves a full-screen window alone, so showNormal() never takes it out of full
        // screen.
        if (window->isFullScreen())
            return;
        if (window->isMaximized())
            window->showNormal();
        else
            window->showMaximized();
        return;
    }
}

void QxTrafficButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void QxTrafficButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void QxTrafficButton::showEvent(QShowEvent *event)
{
    // Shown again (a reopened window): an enter follows if the pointer is on it.
    m_hovered = false;
    QAbstractButton::showEvent(event);
}

void QxTrafficButton::hideEvent(QHideEvent *event)
{
    m_hovered = false;
    QAbstractButton::hideEvent(event);
}

void QxTrafficButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The light is the largest circle that fits with a one-pixel inset; for the 14x16 size this is
    // diameter 12 at (1, 2).
    const qreal diameter = std::min(width(), height()) - 2;
    const QRectF light((width() - diameter) / 2, (height() - diameter) / 2, diameter, diameter);
    const QColor color = lightColor(m_kind);
    // When pressed, the rim and the fill both darken further.
    painter.setPen(QPen(color.darker(isDown() ? 160 : 125), 0.8));
    painter.setBrush(isDown() ? color.darker(120) : color);
    painter.drawEllipse(light);
    if (!m_hovered)
        return;
    // The glyph shows what the light does, as the pointer rests on it.
    painter.setPen(QPen(QColor(0, 0, 0, 150), 1.2, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = light.center();
    // Glyph strokes reach a quarter of the diameter from the centre, which is 3 points for a
    // 12-point light.
    const qreal r = diameter * 0.25;
    switch (m_kind) {
    case Kind::Close:
        painter.drawLine(c + QPointF(-r, -r), c + QPointF(r, r));
        painter.drawLine(c + QPointF(-r, r), c + QPointF(r, -r));
        break;
    case Kind::Minimize:
        painter.drawLine(c + QPointF(-r, 0), c + QPointF(r, 0));
        break;
    case Kind::Zoom:
        painter.drawLine(c + QPointF(-r, 0), c + QPointF(r, 0));
        painter.drawLine(c + QPointF(0, -r), c + QPointF(0, r));
        break;
    }
}
