#pragma once

#include <TmwCore/QxViews/QxSwipeEvent.h>

#include <QObject>
#include <QTimer>

#include <functional>

class QWheelEvent;

// Turns wheel events into swipe steps. Where the platform reports gesture phases they
// are passed on; otherwise events that follow each other within QuietMs are one gesture,
// decided by its first event: one with horizontal pixel movement begins a swipe (a pause
// of QuietMs ends it), any other (a vertical scroll, a classic wheel) makes the whole
// gesture pass unseen, however it drifts sideways later.
// Scroll views use QxWheelPhaseAdaptor instead: they need only a gesture's beginning,
// never a made-up end, and their momentum continues the scroll.
class QxSwipeAdaptor final : public QObject
{
    Q_OBJECT
public:
    static constexpr int QuietMs = 150;

    explicit QxSwipeAdaptor(std::function<void(const QxSwipeEvent &)> sink,
                            QObject *parent = nullptr);

    void handle(const QWheelEvent &event);

private:
    std::function<void(const QxSwipeEvent &)> m_sink;
    enum class Burst { None, Swipe, Ignored };

    QTimer m_quiet;
    Burst m_burst = Burst::None;
};
