#pragma once

#include <QtGlobal>

class QWheelEvent;

// Gives wheel events the gesture phases a view needs to own a gesture. Qt reports phases
// where the platform has them (Qt::ScrollBegin … Qt::ScrollEnd, then Qt::ScrollMomentum);
// X11 often gives none and Linux no momentum, so a precise (pixel-delta) event without a
// phase begins a gesture when it comes after `quietMs` without events. Classic wheel events
// (no pixel delta, no phase) have no phase. Times are the events' own timestamps.
// QxSwipeAdaptor is the page controller's counterpart: it reads horizontal movement only,
// ends a phaseless burst itself after a pause and leaves momentum out of the gesture.
class QxWheelPhaseAdaptor
{
public:
    enum class Phase {
        None, // classic wheel: never a gesture
        Began,
        Changed,
        Ended,
    };

    explicit QxWheelPhaseAdaptor(qint64 quietMs = 100);

    // The phase of the next event of the stream; call once per event, in order.
    Phase phaseOf(const QWheelEvent *event);

private:
    qint64 m_quietMs;
    bool m_seen = false;
    quint64 m_lastTimestamp = 0;
    Phase m_last = Phase::None;
};
