/*
 * Places the three window buttons in a strip at the host's top left and keeps them there.
 * initTrafficButtons() must run once the view sits inside a window, because hostWindow() is null
 * before that and the call then does nothing. layoutTrafficButtons() is then called from each
 * layout of the host, which reclaims buttons and recentres the strip.
 */
#include <TmwCore/QxViews/QxTrafficButtonsView.h>

#include <TmwCore/Platform/Geometry.h>

#include <algorithm>

QxTrafficButtonsView::QxTrafficButtonsView(QWidget *parent)
    : QWidget(parent)
{
    // The view starts with an empty frame, so it takes no space until the buttons exist.
    Geometry::setFrame(this, QRectF());
}

QxTrafficButtonsView::~QxTrafficButtonsView() = default;

QWidget *QxTrafficButtonsView::hostWindow(const QWidget *widget)
{
    QWidget *window = widget->window();
    // A widget with no parent is its own window, so an unparented view also gives null here.
    return window == widget ? nullptr : window;
}

void QxTrafficButtonsView::initTrafficButtons()
{
    if (!hostWindow(this))
        return;
    const auto make = [this](QPointer<QxTrafficButton> &field, QxTrafficButton::Kind kind) {
        if (field)
            return;
        field = new QxTrafficButton(kind, this);
        // Buttons sit 20 points apart from x 7, using Kind's values 0, 1 and 2 as slots.
        Geometry::setFrame(field, QRectF(QPointF(7 + 20 * int(kind), 3), QxTrafficButton::Size));
        field->show();
    };
    make(m_closeButton, QxTrafficButton::Kind::Close);
    make(m_miniaturizeButton, QxTrafficButton::Kind::Minimize);
    make(m_zoomButton, QxTrafficButton::Kind::Zoom);
    qreal width = 0;
    qreal height = 0;
    for (QxTrafficButton *button :
         {m_closeButton.data(), m_miniaturizeButton.data(), m_zoomButton.data()}) {
        // A button reparented elsewhere is taken back, with its frame kept, before that frame
        // counts toward the view's size.
        checkTrafficButton(button);
        const QRectF frame = Geometry::frame(button);
        width = std::max(width, frame.right());
        height = std::max(height, frame.bottom());
    }
    Geometry::setFrame(this, {5, 0, width, height});
}

void QxTrafficButtonsView::checkTrafficButton(QxTrafficButton *button)
{
    if (!button || button->parentWidget() == this)
        return;
    const QRectF frame = Geometry::frame(button);
    button->setParent(this);
    Geometry::setFrame(button, frame);
    button->show();
}

void QxTrafficButtonsView::layoutTrafficButtons(const QRectF &rect)
{
    QWidget *window = hostWindow(this);
    if (!window || window->isFullScreen())
        return;
    checkTrafficButton(m_closeButton);
    checkTrafficButton(m_miniaturizeButton);
    checkTrafficButton(m_zoomButton);
    QRectF frame = Geometry::frame(this);
    const qreal y = (rect.height() - frame.height()) * 0.5;
    // Returning early when the view is already centred avoids resetting the frame on every host
    // layout.
    if (frame.y() == y)
        return;
    frame.moveTop(y);
    Geometry::setFrame(this, frame);
}
