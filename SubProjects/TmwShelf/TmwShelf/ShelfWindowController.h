#pragma once

#include <TmwCore/Platform/WeakDelegate.h>
#include <TmwCore/Platform/WindowController.h>

#include <memory>

class QMenu;
class ShelfViewController;
class ShelfWindowDelegate;

// The shelf's window: a plain window of the desktop (the window manager moves, resizes
// and closes it) holding the shelf screen. Made without a window; the window is built
// when first asked for.
// Every book the user opens goes to the delegate, held weakly.
class ShelfWindowController final : public WindowController
{
    Q_OBJECT
public:
    ShelfWindowController();
    ~ShelfWindowController() override;

    ShelfWindowDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(const WeakDelegate<ShelfWindowDelegate> &delegate) { m_delegate = delegate; }

    const std::shared_ptr<ShelfViewController> &shelfViewController() const
    {
        return m_shelfViewController;
    }
    // The menu behind the shelf's menu button (the application's About and Quit).
    void setApplicationMenu(QMenu *menu);

    // Builds the window with the shelf screen when there is none and reads the shelf.
    void loadWindow() override;

private:
    WeakDelegate<ShelfWindowDelegate> m_delegate;
    std::shared_ptr<ShelfViewController> m_shelfViewController;
};
