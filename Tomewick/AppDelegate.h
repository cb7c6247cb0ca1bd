#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class Tomewick;

// The application's delegate: starts the program when the event loop is up, answers
// reopen requests, shows the About window from the application menu and flushes the
// settings when the application quits. Calls before launch find no controller and do
// nothing.
class AppDelegate final : public QObject
{
    Q_OBJECT
public:
    AppDelegate();
    ~AppDelegate() override;

    Tomewick *pagorin() const { return m_pagorin.get(); }
    void setPagorin(std::shared_ptr<Tomewick> pagorin) { m_pagorin = std::move(pagorin); }

    // The network check used at launch (tests replace it).
    void setNetworkCheck(std::function<bool()> check) { m_networkCheck = std::move(check); }

    // Logger at info, the network check, the controller (made once) and its start.
    void applicationDidFinishLaunching();
    // With a visible window: false and nothing else; otherwise the current window is
    // shown again and the answer is true (false before launch).
    bool applicationShouldHandleReopen(bool hasVisibleWindows);
    void showApplicationAboutWindow();
    void applicationWillTerminate();

    // "About Tomewick" and "Quit Tomewick"; shown by the shelf's menu button.
    QMenu *applicationMenu() const { return m_applicationMenu.get(); }
    QAction *aboutAction() const { return m_aboutAction; }

private:
    void installApplicationMenu();

    std::shared_ptr<Tomewick> m_pagorin;
    std::function<bool()> m_networkCheck;
    std::unique_ptr<QMenu> m_applicationMenu;
    QAction *m_aboutAction = nullptr;
    QAction *m_quitAction = nullptr;
};
