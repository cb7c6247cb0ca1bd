#include <TmwCore/Platform/WindowFront.h>

#include <QApplication>
#include <QWidget>

namespace {

// Shows the window de-minimised and raised. Qt counts a minimised window as visible, so
// show() alone leaves it minimised. Only the minimised flag goes: a maximised or full-screen
// window stays so.
void restore(QWidget *window)
{
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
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
