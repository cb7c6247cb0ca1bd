/*
 * Maps each wheel event to a phase, using its Qt phase where present. For phaseless pixel events
 * it uses the time since the previous event instead. The last timestamp and phase carry over
 * between calls, so events must arrive in order.
 */
#include <TmwCore/QxViews/QxWheelPhaseAdaptor.h>

#include <QWheelEvent>

QxWheelPhaseAdaptor::QxWheelPhaseAdaptor(qint64 quietMs)
    : m_quietMs(quietMs)
{ }

QxWheelPhaseAdaptor::Phase QxWheelPhaseAdaptor::phaseOf(const QWheelEvent *event)
{
    const quint64 timestamp = event->timestamp();
    // A first event, a timestamp that runs backwards, or a gap of at least quietMs counts as
    // quiet; with 100 ms, events at 1000 and 1100 make the second one begin a gesture.
    const bool quiet = !m_seen || timestamp < m_lastTimestamp
        || timestamp - m_lastTimestamp >= quint64(m_quietMs);
    Phase phase = Phase::None;
    switch (event->phase()) {
    case Qt::ScrollBegin:
        phase = Phase::Began;
        break;
    case Qt::ScrollUpdate:
        phase = Phase::Changed;
        break;
    case Qt::ScrollEnd:
        phase = Phase::Ended;
        break;
    case Qt::ScrollMomentum:
        // The first momentum event after the fingers lifted starts a gesture of its own.
        phase = m_last == Phase::Ended ? Phase::Began : Phase::Changed;
        break;
    case Qt::NoScrollPhase:
        if (!event->pixelDelta().isNull())
            phase = quiet ? Phase::Began : Phase::Changed;
        break;
    }
    m_seen = true;
    m_lastTimestamp = timestamp;
    m_last = phase;
    return phase;
}
