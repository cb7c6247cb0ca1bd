#pragma once

#include <TmwCore/Platform/ClickCounter.h>

#include <QPointer>
#include <QWidget>

class QxDisplayRowController;

// The view of one QxDisplayView row (top-left coordinates, as every widget). Presses in
// it, or passed up from its items, go to its row controller with their click count.
class QxDisplayRowView : public QWidget
{
    Q_OBJECT

public:
    explicit QxDisplayRowView(QxDisplayRowController *controller, QWidget *parent = nullptr);
    ~QxDisplayRowView() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QPointer<QxDisplayRowController> m_controller;
    ClickCounter m_clicks;
    quint64 m_lastPressTimestamp = 0;
    bool m_pressed = false;
};
