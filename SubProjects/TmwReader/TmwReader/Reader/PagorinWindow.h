#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class ViewController;

// The reader's window: frameless and resizable at its edges, white, its whole area given
// to the content view controller's view (the reader screen draws its own title bar).
//
// It keeps the keyboard focus on the content controller's view, where the reading keys
// are handled: whenever another widget of this window takes the focus, the focus comes
// back at once, except for widgets that need the keyboard themselves (text views, list
// and table views, scroll views and the page strip). GUI thread only.
class PagorinWindow final : public QWidget
{
    Q_OBJECT

public:
    PagorinWindow();
    ~PagorinWindow() override;

    // The smallest size: the reader screen keeps a content area of at least 300 × 190.
    static QSize minimumWindowSize();

    std::shared_ptr<ViewController> contentViewController() const
    {
        return m_contentController.lock();
    }
    // Puts the controller's view into the window, filling it; the previous content view
    // leaves the window. The controller is held weakly: its owner keeps it while it shows.
    void setContentViewController(const std::shared_ptr<ViewController> &controller);

    // Gives the keyboard focus to the content controller's view; false without one.
    bool makeContentFirstResponder();
    // Starts keeping the focus on the content (once; later calls add nothing).
    void observeFirstResponder();
    // The focus moved from `old` to `now` somewhere in the application.
    void observeValueForKeyPath(QWidget *old, QWidget *now);
    // Whether a widget keeps the focus it takes (it needs the keyboard itself).
    static bool keepsFocus(const QWidget *widget);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutContent();

    std::weak_ptr<ViewController> m_contentController;
    QMetaObject::Connection m_focusConnection;
    bool m_restoringFocus = false;
};
