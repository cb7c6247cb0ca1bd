#include <TmwCore/Platform/WindowFront.h>

#include <QWidget>

void WindowFront::bringToFront(QWidget *window)
{
    // Qt counts a minimised window as visible, so show() alone leaves it minimised. Only
    // the minimised flag goes: a maximised or full-screen window stays so.
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}
