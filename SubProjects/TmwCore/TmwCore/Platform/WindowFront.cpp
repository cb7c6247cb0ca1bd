#include <TmwCore/Platform/WindowFront.h>

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace {

// Shows the window de-minimised and raised. Qt counts a minimised window as visible, so
// show() alone leaves it minimised. Only the minimised flag goes: a maximised or full-screen
// window stays so. The state is the window system's (the window handle's): a window
// manager's reports while minimising can leave the widget's own state with the minimised
// flag alone.
void restore(QWidget *window)
{
    if (window->isMinimized()) {
        const QWindow *handle = window->windowHandle();
        const Qt::WindowStates held = handle ? handle->windowStates() : window->windowState();
        window->setWindowState(held & ~Qt::WindowMinimized);
    }
    window->show();
    window->raise();
}

// A shown window-modal window over the window (its parent, or a parent of that), if any.
QWidget *windowModalOver(const QWidget *window)
{
    for (QWidget *candidate : QApplication::topLevelWidgets()) {
        if (candidate == window || !candidate->isVisible()
            || candidate->windowModality() != Qt::WindowModal)
            continue;
        for (const QWidget *parent = candidate->parentWidget(); parent;
             parent = parent->window()->parentWidget()) {
            if (parent->window() == window)
                return candidate;
        }
    }
    return nullptr;
}

} // namespace

void WindowFront::bringToFront(QWidget *window)
{
    restore(window);
    // A window-modal box over the window is the one activated. Activating the window
    // behind it made that window the one Qt gives the keys to, where they are dropped
    // while the box is up (Qt hands the activation on only from behind an
    // application-modal window).
    QWidget *front = window;
    while (QWidget *box = windowModalOver(front)) {
        front = box;
        restore(front);
    }
    front->activateWindow();
}
