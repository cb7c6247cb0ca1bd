/*
 * Holds the shared Tomewick controller and drives it through the application's lifetime. Launch
 * makes the controller unless setPagorin already gave one, then starts it and builds the
 * application menu from its shelf and reader controllers. The reopen, About and terminate handlers
 * do nothing while no controller exists.
 */
#include <Tomewick/AppDelegate.h>

#include <Tomewick/Tomewick.h>

#include <TmwCore/Services/PvReachability.h>
#include <TmwCore/Utils/Logger.h>
#include <TmwReader/Reader/PagorinWindow.h>
#include <TmwReader/Reader/PagorinWindowController.h>
#include <TmwShelf/ShelfWindowController.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QWidget>

// The real reachability check is the default; setNetworkCheck replaces it before launch.
AppDelegate::AppDelegate()
    : m_networkCheck(&PvReachability::isConnectedToNetwork)
{ }

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching()
{
    logger().setup(LogLevel::Info);
    // A failed check is only logged, and the launch goes on.
    if (!m_networkCheck())
        TMW_LOG_ERROR(QStringLiteral("Network check failed"));
    // A controller handed in through setPagorin is kept rather than replaced.
    if (!m_pagorin)
        m_pagorin = Tomewick::create();
    m_pagorin->start();
    installApplicationMenu();
}

bool AppDelegate::applicationShouldHandleReopen(bool hasVisibleWindows)
{
    // It answers true only when the reopen was handled by showing the current window again.
    if (hasVisibleWindows || !m_pagorin)
        return false;
    m_pagorin->displayCurrentWindow();
    return true;
}

void AppDelegate::showApplicationAboutWindow()
{
    if (m_pagorin)
        m_pagorin->displayAboutWindow();
}

void AppDelegate::applicationWillTerminate()
{
    if (m_pagorin)
        m_pagorin->prepareClose();
}

void AppDelegate::installApplicationMenu()
{
    // This guard keeps a second launch call from building a duplicate menu and quit action.
    if (m_applicationMenu)
        return;
    m_applicationMenu = std::make_unique<QMenu>(QCoreApplication::applicationName());
    // The menu has no parent and is owned by m_applicationMenu, while the actions belong to the
    // menu. Each translated label gets the application name through arg.
    m_aboutAction = m_applicationMenu->addAction(
        qtTrId("AppMenuAbout").arg(QCoreApplication::applicationName()), this,
        &AppDelegate::showApplicationAboutWindow);
    m_applicationMenu->addSeparator();
    m_quitAction = m_applicationMenu->addAction(
        qtTrId("AppMenuQuit").arg(QCoreApplication::applicationName()), qApp,
        &QCoreApplication::quit);
    m_quitAction->setShortcut(QKeySequence::Quit);
    m_quitAction->setShortcutContext(Qt::ApplicationShortcut);
    // This dereferences m_pagorin unchecked, which holds because launch has just made or kept the
    // controller.
    m_pagorin->shelfContoller()->setApplicationMenu(m_applicationMenu.get());
    // The quit shortcut works in whichever window is in front.
    for (QWidget *window :
         {m_pagorin->shelfContoller()->window(), m_pagorin->readerController()->window()}) {
        // A controller without a window yields null and is skipped. The application-wide shortcut
        // still needs to be added to some widget.
        if (window)
            window->addAction(m_quitAction);
    }
}
