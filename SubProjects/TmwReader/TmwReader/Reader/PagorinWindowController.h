#pragma once

#include <TmwCore/Models/Book.h>
#include <TmwCore/Platform/WeakDelegate.h>
#include <TmwCore/Platform/WindowController.h>
#include <TmwReader/Reader/PagorinWindow.h>
#include <TmwReader/Reader/PagorinWindowDelegate.h>

#include <memory>

class PagorinViewController;

// Builds the reader window with the reader screen once, passes every opened book on to
// the screen, and tells its delegate (the application) when the window is about to
// close. The application makes one at start-up, loads its window before it shows
// anything and keeps it for the life of the process. GUI thread only.
class PagorinWindowController final : public WindowController
{
    Q_OBJECT

public:
    PagorinWindowController();
    ~PagorinWindowController() override;

    PagorinWindowDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(const WeakDelegate<PagorinWindowDelegate> &delegate) { m_delegate = delegate; }

    // The reader screen; null until loadWindow().
    std::shared_ptr<PagorinViewController> pagorinViewController() const
    {
        return m_pagorinViewController;
    }
    // The window as the reader's; null until loadWindow().
    PagorinWindow *pagorinWindow() const { return m_pagorinWindow; }

    // Builds the window and the reader screen; a second call changes nothing.
    void loadWindow() override;

    // Opens the book in the reader screen; before loadWindow() it is refused (logged).
    void readBook(const BookPtr &book);

    // The window is about to close: the open book's running transfers end and what a
    // running slide holds back is dropped (PagorinViewController::closeBook()), then the
    // delegate is told, when there still is one.
    void windowWillClose();

private:
    WeakDelegate<PagorinWindowDelegate> m_delegate;
    std::shared_ptr<PagorinViewController> m_pagorinViewController;
    QPointer<PagorinWindow> m_pagorinWindow;
};
