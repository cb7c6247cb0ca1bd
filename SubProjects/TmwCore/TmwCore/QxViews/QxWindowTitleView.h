#pragma once

#include <TmwCore/QxViews/QxColorView.h>
#include <TmwCore/QxViews/QxTrafficButton.h>
#include <TmwCore/QxViews/QxWindowMoveableView.h>

#include <QPointer>

// The toolkit's own title bar: `height()` (45) high along the window's top edge, with a
// trafficViewWidth() x height() container at its left holding the window's close,
// minimise and zoom buttons, an empty view for title content, a double click that zooms
// the window (exactly two clicks: one and three do not) and dragging that moves it.
class QxWindowTitleView : public QxWindowMoveableView
{
    Q_OBJECT

public:
    // A bar without buttons, container or content view (add them yourself).
    explicit QxWindowTitleView(QWidget *parent = nullptr);
    // A bar for `window` (its parent), with its three buttons, container and content view.
    static QxWindowTitleView *forWindow(QWidget *window);
    ~QxWindowTitleView() override;

    QWidget *trafficButtonView() const { return m_trafficButtonView; }
    QWidget *titleView() const { return m_titleView; }
    QxTrafficButton *closeButton() const { return m_closeButton; }
    QxTrafficButton *miniaturizeButton() const { return m_miniaturizeButton; }
    QxTrafficButton *zoomButton() const { return m_zoomButton; }

    qreal trafficViewWidth() const { return m_trafficViewWidth; }
    void setTrafficViewWidth(qreal width) { m_trafficViewWidth = width; }
    qreal barHeight() const { return m_height; }
    // Stores the height and lays the buttons out again; the bar's own frame follows at
    // the window's next frame change.
    void setHeight(qreal height);

    // Puts the buttons into the container and gives them their frames; nothing in full
    // screen.
    void layoutTrafficView();
    // Adds each held button that is elsewhere to the container; true when none had to be.
    bool checkTrafficButtonInView();

protected:
    // Draws the bar; the buttons are laid out again on the next turn of the event loop,
    // since a paint must not move or reparent widgets.
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    static constexpr qreal TrafficButtonSpace = 6;

    QPointer<QWidget> m_trafficButtonView;
    QPointer<QWidget> m_titleView;
    QPointer<QxTrafficButton> m_closeButton;
    QPointer<QxTrafficButton> m_miniaturizeButton;
    QPointer<QxTrafficButton> m_zoomButton;
    qreal m_trafficViewWidth = 67;
    qreal m_height = 45;
    bool m_layoutQueued = false;
};
