#pragma once

#include <QWidget>

#include <memory>
#include <utility>

// Root of the toolkit's custom views: a plain widget with one construction hook.
//
// How to write a view here:
// - Derive from QxInitView (no layout), QxLayoutView (layout from the size) or
//   QxDelayLayoutView (layout now and once more when resizing has settled).
// - Build subviews in initView(); it runs once, after the most derived constructor, when
//   the view is made with create<T>() or createTopLevel<T>(). A view made with its plain
//   constructor never runs it (that is the "made from an archive" form).
// - Position subviews in layoutSubviews(size) from the size alone; keep the frames as a
//   pure QRectF function of the size (Qt top-left coordinates) so a test can check them.
// - Views are plain widgets with setters: they never reach a process-wide instance; their
//   controller hands them what they show and guards callbacks with QPointer.
// - Ownership, one rule per kind:
//   - Widgets are made with their parent (create<T>(parent, ...) or new T(parent)); a
//     widget without a parent is held by a std::unique_ptr until it is handed over, or is
//     a controller's view.
//   - A controller's view belongs to its controller wherever it sits: the controller
//     deletes it when it goes; a parent widget that goes first takes it along.
//   - A controller (a std::shared_ptr) has one owner: its parent controller or, for a
//     root, the object that made it. Whoever else holds it holds it weakly (QPointer,
//     std::weak_ptr), and whoever shows its view counts on the owner keeping it meanwhile.
//   - Delegates are held through WeakDelegate only, whatever owns them; a call that may
//     release the delegate's owner goes through lock().
//   - A setter that replaces a subview takes the old one out with qxReplaceSubview():
//     hidden, unparented and still owned by the host (deleted with it) until it is set
//     again; never deleted on replacement, so swapping back and forth is safe. A setter
//     that does otherwise says so in its comment.
// - GUI thread only.
// - Reader notices are posted and matched only through ReaderNotices (TmwReader's
//   ReaderNotifications.h), never by casting Notification::sender: a reader's or
//   container's sender identity is its BookSourceReader base, a manager's its address.
// - Test offscreen: make the view with createTopLevel<T>(), set a size with setFrameSize()
//   (a hidden widget gets no resizeEvent, so the setter lays out synchronously), then
//   check frames; tests/support/WidgetTesting.h shows, clicks and grabs views.
class QxInitView : public QWidget
{
    Q_OBJECT

public:
    explicit QxInitView(QWidget *parent = nullptr);
    ~QxInitView() override;

    // Makes a T(args...) owned by `parent` and runs its initView() once.
    template<typename T, typename... Args> static T *create(QWidget *parent, Args &&...args)
    {
        auto view = createTopLevel<T>(std::forward<Args>(args)...);
        view->setParent(parent);
        return view.release();
    }

    // Makes a T(args...) without parent, owned by the caller, with initView() run once.
    template<typename T, typename... Args> static std::unique_ptr<T> createTopLevel(Args &&...args)
    {
        auto view = std::make_unique<T>(std::forward<Args>(args)...);
        static_cast<QxInitView *>(view.get())->runInitView();
        return view;
    }

    bool isViewInitialized() const { return m_viewInitialized; }

protected:
    // Builds the subviews; empty here.
    virtual void initView();

private:
    void runInitView();

    bool m_viewInitialized = false;
};
