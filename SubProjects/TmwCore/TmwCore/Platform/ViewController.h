#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <any>
#include <functional>
#include <memory>
#include <vector>

// The one controller base of every window, page and panel: it makes its view lazily,
// holds a represented object and child controllers, and switches between two children's
// views with an optional horizontal slide.
//
// Controllers are held by std::shared_ptr, strongly by one owner only: the parent
// controller (addChildViewController(), which may keep a typed pointer as well) or, for a
// root, the object that made it; everyone else holds it weakly, and a child knows its
// parent weakly. The controller owns its view wherever the view sits: it deletes the view
// when it goes, taking it out of its parent widget; a parent widget that goes first takes
// the view with it and the controller reads it as not loaded. So whoever shows a
// controller's view keeps the controller as long as the view is shown. Override
// loadView() to make the view (setView()), viewDidLoad() for what follows. GUI thread only.
class ViewController : public QObject, public std::enable_shared_from_this<ViewController>
{
    Q_OBJECT

public:
    // Slide directions of transition(), by where the views go: SlideLeft brings the new
    // view in from the right (the old leaves to the left), SlideRight the reverse.
    enum class Transition { None = 0, SlideLeft = 0x40, SlideRight = 0x80 };

    ViewController();
    ~ViewController() override;

    // The view, made by loadView() on first use.
    QWidget *view();
    bool isViewLoaded() const { return !m_view.isNull(); }
    // Takes the view; the previous one is deleted.
    void setView(std::unique_ptr<QWidget> view);

    const std::any &representedObject() const { return m_representedObject; }
    virtual void setRepresentedObject(std::any object);

    ViewController *parentViewController() const { return m_parent; }
    const std::vector<std::shared_ptr<ViewController>> &childViewControllers() const
    {
        return m_children;
    }
    // Adds `child` (taken from a previous parent first).
    void addChildViewController(const std::shared_ptr<ViewController> &child);
    // Leaves the parent; the view stays where it is.
    void removeFromParentViewController();

    // Puts `to`'s view in place of `from`'s (both children of this controller) in the
    // same parent widget and frame, sliding over `duration` seconds; then `from`'s view is
    // taken out of the parent widget and `completion` runs once, on a later turn (also when
    // `from` went meanwhile, taking its view along).
    void transition(ViewController *from, ViewController *to, Transition transition,
                    std::function<void()> completion = {}, double duration = 0.25);

protected:
    // Makes the view; the default is an empty widget.
    virtual void loadView();
    virtual void viewDidLoad();

private:
    QPointer<QWidget> m_view;
    std::any m_representedObject;
    QPointer<ViewController> m_parent;
    std::vector<std::shared_ptr<ViewController>> m_children;
};
