#pragma once

#include <TmwCore/QxViews/QxSwipeEvent.h>

#include <QObject>
#include <QTimer>

#include <functional>

class QWheelEvent;

// Turns wheel events into swipe steps. Where the platform reports gesture phases they
// are passed on; otherwise a burst of horizontal pixel movement becomes a gesture: the
// first movement after a quiet spell begins it, and a pause of QuietMs ends it.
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
    QTimer m_quiet;
    bool m_inBurst = false;
};
