/*
 * Turns wheel events into swipe events for a sink. Events with a scroll phase map straight to
 * swipe phases. Phaseless events are grouped into bursts that a single-shot quiet timer closes,
 * and it sends Ended only for a burst that became a swipe.
 */
#include <TmwCore/QxViews/QxSwipeAdaptor.h>

#include <QWheelEvent>

QxSwipeAdaptor::QxSwipeAdaptor(std::function<void(const QxSwipeEvent &)> sink, QObject *parent)
    : QObject(parent)
    , m_sink(std::move(sink))
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(QuietMs);
    connect(&m_quiet, &QTimer::timeout, this, [this] {
        // Read before the reset, so the first event after the pause starts a new burst.
        const bool swipe = m_burst == Burst::Swipe;
        m_burst = Burst::None;
        if (swipe)
            m_sink({.dx = 0, .phase = QxSwipeEvent::Ended});
    });
}

void QxSwipeAdaptor::handle(const QWheelEvent &event)
{
    const double dx = event.pixelDelta().x();
    switch (event.phase()) {
    case Qt::ScrollBegin:
        m_sink({.dx = dx, .phase = QxSwipeEvent::Began});
        return;
    case Qt::ScrollUpdate:
        m_sink({.dx = dx, .phase = QxSwipeEvent::Changed});
        return;
    case Qt::ScrollEnd:
        m_sink({.dx = dx, .phase = QxSwipeEvent::Ended});
        return;
    case Qt::ScrollMomentum:
        m_sink({.dx = dx, .phase = QxSwipeEvent::None});
        return;
    case Qt::NoScrollPhase:
        break;
    }
    // No phases: the first event of a burst decides. Only pixel (touchpad) movement
    // sideways makes a swipe; a classic wheel or a vertical start never becomes one.
    m_quiet.start();
    if (m_burst == Burst::None) {
        // Example: a classic wheel's null pixel delta gives dx 0 and marks the burst Ignored;
        // sideways movement later in it is dropped until the timer fires.
        m_burst = dx != 0 ? Burst::Swipe : Burst::Ignored;
        if (m_burst == Burst::Swipe)
            m_sink({.dx = dx, .phase = QxSwipeEvent::Began});
        return;
    }
    if (m_burst == Burst::Swipe)
        m_sink({.dx = dx, .phase = QxSwipeEvent::Changed});
}
