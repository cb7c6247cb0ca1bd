/*
 * Builds the controller's QxWindow on first load and gives it a title view before handing it over.
 * qxWindow() is null when the controller's window is not a QxWindow.
 */
#include <TmwCore/QxViews/QxWindowController.h>

#include <TmwCore/QxViews/QxWindow.h>

QxWindowController::QxWindowController() = default;

QxWindowController::~QxWindowController() = default;

QxWindow *QxWindowController::qxWindow()
{
    return qobject_cast<QxWindow *>(window());
}

void QxWindowController::initThemeFrame(QxWindow *window)
{
    window->setTitleView(QxWindowTitleView::forWindow(window));
}

void QxWindowController::loadWindow()
{
    if (isWindowLoaded())
        return;
    auto window = std::make_unique<QxWindow>();
    initThemeFrame(window.get());
    setWindow(std::move(window));
}
