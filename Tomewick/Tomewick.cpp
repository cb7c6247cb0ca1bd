/*
 * Coordinates the shelf and reader windows. create() builds the object behind a shared pointer and
 * makes it the delegate of both controllers; start() installs the book converter, then loads,
 * sizes and centres both windows and shows the shelf. readBook() and readerWindowClosed() swap the
 * visible window, and m_currentDisplayWindow keeps the last one shown for displayCurrentWindow().
 */
#include <Tomewick/Tomewick.h>

#include <Tomewick/AboutWindow.h>

#include <TmwApi/Models/APISerializableConverter.h>
#include <TmwCore/Models/ModelSerializable.h>
#include <TmwCore/Platform/Geometry.h>
#include <TmwCore/Services/PagorinPreferences.h>
#include <TmwCore/Utils/Logger.h>
#include <TmwDatabase/DBService.h>
#include <TmwReader/Reader/PagorinWindow.h>
#include <TmwReader/Reader/PagorinWindowController.h>
#include <TmwShelf/ShelfViewController.h>
#include <TmwShelf/ShelfWindowController.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

std::shared_ptr<Tomewick> Tomewick::create()
{
    // The constructor is private, hence new; the delegates are set after construction because they
    // take this shared pointer.
    std::shared_ptr<Tomewick> tomewick(new Tomewick());
    tomewick->m_readerController->setDelegate(tomewick);
    tomewick->m_shelfContoller->setDelegate(tomewick);
    return tomewick;
}

Tomewick::Tomewick()
    : m_readerController(std::make_shared<PagorinWindowController>())
    , m_shelfContoller(std::make_shared<ShelfWindowController>())
{ }

Tomewick::~Tomewick() = default;

void Tomewick::start()
{
    prepareStart();
    startApplication();
}

void Tomewick::prepareStart()
{
    ModelSerializable::setConverter(std::make_shared<APISerializableConverter>());
}

void Tomewick::startApplication()
{
    TMW_LOG_DEBUG(QStringLiteral("Application started."));
    placeWindow(*m_shelfContoller);
    placeWindow(*m_readerController);
    displayWindow(*m_shelfContoller, true);
}

QRect Tomewick::startFrame(const QSizeF &size, const QRect &available)
{
    QSizeF fitted = size;
    // An empty area keeps the size; otherwise 1000 x 780 on a 1280 x 700 area is cut to 1000 x 700
    // before centring.
    if (!available.isEmpty())
        fitted = fitted.boundedTo(QSizeF(available.size()));
    return Geometry::rounded(Geometry::centered(fitted, QRectF(available)));
}

void Tomewick::placeWindow(WindowController &controller)
{
    // Asking for the window loads it.
    QWidget *window = controller.window();
    if (!window) {
        TMW_LOG_ERROR(QStringLiteral("No window after loading it: %1")
                          .arg(QLatin1String(controller.metaObject()->className())));
        return;
    }
    // At the origin with the default size first, then centred on its screen.
    window->setGeometry(QRect(QPoint(0, 0), m_defaultWindowSize.toSize()));
    // With no screen at all the window keeps the origin frame set above.
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen)
        window->setGeometry(startFrame(m_defaultWindowSize, screen->availableGeometry()));
}

void Tomewick::displayCurrentWindow()
{
    // A QPointer: null before any window is shown or once that controller is destroyed.
    if (m_currentDisplayWindow)
        m_currentDisplayWindow->showWindow();
}

void Tomewick::displayWindow(WindowController &controller, bool visible)
{
    if (!visible) {
        // Closing leaves m_currentDisplayWindow as it was.
        controller.close();
        return;
    }
    controller.showWindow();
    m_currentDisplayWindow = &controller;
}

void Tomewick::displayAboutWindow()
{
    // Made once and kept; later requests raise and recentre the same window.
    if (!m_aboutWindow)
        m_aboutWindow = std::make_unique<AboutWindow>();
    m_aboutWindow->makeKeyAndOrderFront();
    m_aboutWindow->center();
}

void Tomewick::prepareClose()
{
    TMW_LOG_VERBOSE(QStringLiteral("Tomewick is closing."));
    PagorinPreferences::instance().synchronize();
    DBService::instance().stop();
}

void Tomewick::readBook(const BookPtr &book)
{
    // The shelf closes before the reader shows; main's quit check waits one event-loop turn, so
    // this gap does not quit the program.
    displayWindow(*m_shelfContoller, false);
    displayWindow(*m_readerController, true);
    m_readerController->readBook(book);
}

void Tomewick::readerWindowClosed()
{
    m_shelfContoller->shelfViewController()->returnToShelf();
    displayWindow(*m_shelfContoller, true);
}
