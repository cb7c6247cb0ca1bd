/*
 * Owns one top-level window, made lazily by loadWindow() or given through setWindow(), and deletes
 * it on destruction. It watches the window with an event filter and runs the will-close handler on
 * the window's close event.
 */
#include <TmwCore/Platform/WindowController.h>

#include <TmwCore/Platform/WindowFront.h>

#include <QEvent>

WindowController::WindowController() = default;

WindowController::~WindowController()
{
    delete m_window.data();
}

QWidget *WindowController::window()
{
    if (!m_window)
        loadWindow();
    return m_window;
}

void WindowController::setWindow(std::unique_ptr<QWidget> window)
{
    if (m_window && m_window != window.get())
        delete m_window.data();
    m_window = window.release();
    if (m_window)
        m_window->installEventFilter(this);
}

void WindowController::showWindow()
{
    if (QWidget *shown = window())
        WindowFront::bringToFront(shown);
}

void WindowController::close()
{
    if (m_window)
        m_window->close();
}

void WindowController::loadWindow()
{ }

bool WindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Close && m_willClose)
        m_willClose();
    // The event is not consumed, so the close goes on.
    return QObject::eventFilter(watched, event);
}
