#pragma once

#include <TmwCore/Platform/ClickCounter.h>
#include <TmwCore/QxViews/QxInitView.h>
#include <TmwCore/QxViews/QxWindowDrag.h>

// A view that moves its window while the left button is held on it (see QxWindowDrag).
class QxWindowMoveableView : public QxInitView
{
    Q_OBJECT

public:
    explicit QxWindowMoveableView(QWidget *parent = nullptr);
    ~QxWindowMoveableView() override;

    qreal minDraggedDistance() const { return m_drag.minDraggedDistance(); }
    void setMinDraggedDistance(qreal distance) { m_drag.setMinDraggedDistance(distance); }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

    // The click count of the current press (beyond Qt's double click).
    int clickCount() const { return m_clicks.clickCount(); }
    // Whether the press being released moved the window (the release is then consumed).
    bool isDragging() const { return m_drag.isDragging(); }

private:
    ClickCounter m_clicks;
    QxWindowDrag m_drag;
};
