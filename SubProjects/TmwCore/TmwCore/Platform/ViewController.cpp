#include <TmwCore/Platform/ViewController.h>

#include <TmwCore/Platform/AnimationContext.h>
#include <TmwCore/Platform/Geometry.h>

#include <algorithm>

namespace {
// A view slid in by a transition that is still running carries the frame it is going
// to and that transition's serial: a next transition (the user going back at once)
// starts from the slot, not from the view's frame in mid-slide, and the earlier
// transition's end leaves alone a view brought back since.
constexpr char SlotFrameProperty[] = "_tmw_transitionSlot";
constexpr char SerialProperty[] = "_tmw_transitionSerial";
quint64 lastTransitionSerial = 0;
} // namespace

ViewController::ViewController() = default;

ViewController::~ViewController()
{
    for (const auto &child : m_children)
        child->m_parent = nullptr;
    delete m_view.data(); // wherever it sits: its parent widget lets go of it
}

QWidget *ViewController::view()
{
    if (!m_view) {
        loadView();
        if (!m_view)
            setView(std::make_unique<QWidget>());
        viewDidLoad();
    }
    return m_view;
}

void ViewController::setView(std::unique_ptr<QWidget> view)
{
    if (m_view != view.get())
        delete m_view.data();
    m_view = view.release();
}

void ViewController::setRepresentedObject(std::any object)
{
    m_representedObject = std::move(object);
}

void ViewController::addChildViewController(const std::shared_ptr<ViewController> &child)
{
    if (!child || child.get() == this)
        return;
    const std::shared_ptr<ViewController> keep = child;
    child->removeFromParentViewController();
    child->m_parent = this;
    m_children.push_back(child);
}

void ViewController::removeFromParentViewController()
{
    if (!m_parent)
        return;
    auto &siblings = m_parent->m_children;
    const auto it = std::find_if(siblings.begin(), siblings.end(),
                                 [this](const auto &child) { return child.get() == this; });
    m_parent = nullptr;
    if (it == siblings.end())
        return;
    // The parent may hold the last reference: keep this alive until we return.
    const std::shared_ptr<ViewController> keep = *it;
    siblings.erase(it);
}

void ViewController::transition(ViewController *from, ViewController *to, Transition transition,
                                std::function<void()> completion, double duration)
{
    QWidget *oldView = from->view();
    QWidget *newView = to->view();
    QWidget *container = oldView->parentWidget();
    const QVariant slot = oldView->property(SlotFrameProperty);
    const QRectF frame = slot.isValid() ? slot.toRectF() : Geometry::frame(oldView);
    const quint64 serial = ++lastTransitionSerial;
    newView->setProperty(SlotFrameProperty, frame);
    newView->setProperty(SerialProperty, serial);
    const qreal width = frame.width();
    const qreal shift = transition == Transition::SlideLeft ? width
        : transition == Transition::SlideRight              ? -width
                                                            : 0;
    if (container && newView->parentWidget() != container)
        newView->setParent(container);
    Geometry::setFrame(newView, frame.translated(shift, 0));
    newView->show();
    newView->raise();
    const QPointer<QWidget> oldGuard(oldView);
    const QPointer<QWidget> newGuard(newView);
    AnimationContext::runAnimationGroup(
        [&](AnimationContext &context) {
            context.setDuration(transition == Transition::None ? 0 : duration);
            AnimationContext::animatedSetFrame(newView, frame);
            AnimationContext::animatedSetFrame(oldView, frame.translated(-shift, 0));
        },
        [oldGuard, newGuard, serial, completion = std::move(completion)] {
            if (newGuard && newGuard->property(SerialProperty).toULongLong() == serial)
                newGuard->setProperty(SlotFrameProperty, QVariant());
            if (oldGuard && oldGuard->property(SerialProperty).toULongLong() < serial) {
                oldGuard->hide();
                oldGuard->setParent(nullptr);
            }
            if (completion)
                completion();
        });
}

void ViewController::loadView()
{ }

void ViewController::viewDidLoad()
{ }
