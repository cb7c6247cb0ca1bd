#include <TmwCore/QxViews/QxSwipeAdaptor.h>

#include <QWheelEvent>

QxSwipeAdaptor::QxSwipeAdaptor(std::function<void(const QxSwipeEvent &)> sink, QObject *parent)
    : QObject(parent)
    , m_sink(std::move(sink))
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(QuietMs);
    connect(&m_quiet, &QTimer::timeout, this, [this] {
        m_inBurst = false;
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
    // No phases: only pixel (touchpad) movement makes a gesture; a classic wheel does not.
    if (!m_inBurst && dx == 0)
        return;
    const bool began = !m_inBurst;
    m_inBurst = true;
    m_quiet.start();
    m_sink({.dx = dx, .phase = began ? QxSwipeEvent::Began : QxSwipeEvent::Changed});
}
