#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

// The controller of one top-level window: makes it lazily in loadWindow(), shows and
// closes it, and reports the window's close before it happens. The controller owns the
// window; a window deleted by someone else leaves the controller without one (QPointer).
// GUI thread only.
class WindowController : public QObject
{
    Q_OBJECT

public:
    WindowController();
    ~WindowController() override;

    // The window, made by loadWindow() on first use; null if loadWindow() made none.
    QWidget *window();
    bool isWindowLoaded() const { return !m_window.isNull(); }
    // Takes the window (a previous one is deleted).
    void setWindow(std::unique_ptr<QWidget> window);

    // Shows the window in front and active; a minimised one comes back as it was.
    void showWindow();
    void close();

    // Runs when the window is about to close (from its close event).
    void setWindowWillClose(std::function<void()> handler) { m_willClose = std::move(handler); }

protected:
    // Makes the window with setWindow(); nothing here.
    virtual void loadWindow();
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    std::function<void()> m_willClose;
};
