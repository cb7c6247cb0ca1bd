#pragma once

#include <TmwCore/Platform/WindowController.h>
#include <TmwReader/Reader/PagorinWindowDelegate.h>
#include <TmwShelf/ShelfWindowDelegate.h>

#include <QObject>
#include <QPointer>
#include <QSizeF>

#include <memory>

class AboutWindow;
class PagorinWindowController;
class ShelfWindowController;
class QWidget;

// The application controller: installs the book converter, loads the shelf and reader
// windows at start-up and shows one of them at a time — the shelf, then the reader
// while a book is open, the shelf again once the reader closes — and shows the one
// About window on request. GUI thread only.
class Tomewick final :
    public QObject,
    public PagorinWindowDelegate,
    public ShelfWindowDelegate,
    public std::enable_shared_from_this<Tomewick>
{
    Q_OBJECT
public:
    // Makes both window controllers (no windows yet) and becomes their delegate.
    static std::shared_ptr<Tomewick> create();
    ~Tomewick() override;

    AboutWindow *aboutWindow() const { return m_aboutWindow.get(); }
    const std::shared_ptr<PagorinWindowController> &readerController() const
    {
        return m_readerController;
    }
    const std::shared_ptr<ShelfWindowController> &shelfContoller() const
    {
        return m_shelfContoller;
    }
    QSizeF defaultWindowSize() const { return m_defaultWindowSize; }
    void setDefaultWindowSize(const QSizeF &size) { m_defaultWindowSize = size; }
    WindowController *currentDisplayWindow() const { return m_currentDisplayWindow; }

    // prepareStart(), then startApplication(); called once at launch.
    void start();
    // Installs the API library's book converter: before it no book can be stored or read.
    void prepareStart();
    // Loads both windows, sizes and centres them and shows the shelf.
    void startApplication();
    void displayCurrentWindow();
    // Shows the controller's window and makes it current, or closes it.
    void displayWindow(WindowController &controller, bool visible = true);
    void displayAboutWindow();
    // At termination: flushes the reader settings and makes storage's last try to write
    // what it keeps in memory.
    void prepareClose();

    void readBook(const BookPtr &book) override;
    void readerWindowClosed() override;

    // Loads the controller's window, gives it the default size at the origin, then
    // centres it on its screen. A controller that makes no window is logged and skipped.
    void placeWindow(WindowController &controller);
    // The frame a window gets at start-up: the size (at most the available area of the
    // screen) centred on that area.
    static QRect startFrame(const QSizeF &size, const QRect &available);

private:
    Tomewick();

    std::unique_ptr<AboutWindow> m_aboutWindow;
    std::shared_ptr<PagorinWindowController> m_readerController;
    std::shared_ptr<ShelfWindowController> m_shelfContoller;
    QSizeF m_defaultWindowSize {1000.0, 780.0};
    QPointer<WindowController> m_currentDisplayWindow;
};
