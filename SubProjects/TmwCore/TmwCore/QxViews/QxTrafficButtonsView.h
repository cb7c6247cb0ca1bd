#pragma once

#include <TmwCore/QxViews/QxTrafficButton.h>

#include <QPointer>
#include <QWidget>

// Shows a window's close, minimise and zoom buttons inside a custom title bar. The host
// adds the view, calls initTrafficButtons() once it is in a window, and calls
// layoutTrafficButtons() from its own layout; the view sizes itself around its buttons,
// centres itself vertically in the host and takes back a button another view has taken.
// Outside a window, or in full screen, it does nothing. It draws nothing itself.
class QxTrafficButtonsView : public QWidget
{
    Q_OBJECT

public:
    explicit QxTrafficButtonsView(QWidget *parent = nullptr);
    ~QxTrafficButtonsView() override;

    QxTrafficButton *closeButton() const { return m_closeButton; }
    QxTrafficButton *miniaturizeButton() const { return m_miniaturizeButton; }
    QxTrafficButton *zoomButton() const { return m_zoomButton; }

    // Makes the missing buttons (close, minimise, zoom: (7, 3), (27, 3), (47, 3), each
    // 14x16) and sets the frame (5, 0, max x, max y) of all held buttons, so a second call
    // keeps the view's size.
    void initTrafficButtons();
    // Adds the button as a subview when it is somewhere else.
    void checkTrafficButton(QxTrafficButton *button);
    // Takes the buttons back and centres the view vertically in `rect`'s height.
    void layoutTrafficButtons(const QRectF &rect);

    // The window the widget is in, or null when it is its own window or has no parent.
    static QWidget *hostWindow(const QWidget *widget);

private:
    QPointer<QxTrafficButton> m_closeButton;
    QPointer<QxTrafficButton> m_miniaturizeButton;
    QPointer<QxTrafficButton> m_zoomButton;
};
