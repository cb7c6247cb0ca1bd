#pragma once

#include <TmwCore/Platform/WindowController.h>

class QxWindow;

// Makes a QxWindow with the toolkit's title bar in place of the window manager's.
class QxWindowController : public WindowController
{
    Q_OBJECT

public:
    QxWindowController();
    ~QxWindowController() override;

    QxWindow *qxWindow();

    // Puts a new title view into the window, above its content, and records it there.
    static void initThemeFrame(QxWindow *window);

protected:
    void loadWindow() override;
};
