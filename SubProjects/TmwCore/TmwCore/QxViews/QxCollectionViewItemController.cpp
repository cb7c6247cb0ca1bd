/*
 * Holds one collection cell's state on top of a ViewController: a guarded pointer to its
 * collection view, a selection flag and the represented object. Each setter stores its value first
 * and then calls the matching empty virtual hook, so a subclass reacts to the stored state.
 * setFrame() reads the old frame and moves the view. The move runs inside a 0.5-second animation
 * group when the collection has animation on, and is immediate otherwise. It then hands the old
 * and new frames to resetFrameSize(). The destructor logs itself through a counter shared by the
 * class.
 */
#include <TmwCore/QxViews/QxCollectionViewItemController.h>

#include <TmwCore/Platform/AnimationContext.h>
#include <TmwCore/Platform/Geometry.h>
#include <TmwCore/QxViews/QxCollectionView.h>
#include <TmwCore/Utils/DeinitCounter.h>
#include <TmwCore/Utils/Logger.h>

namespace {

// One counter for the whole class: TMW_LOG_DEINIT in the destructor logs through it, and
// deinitIndex() reads its value.
constinit DeinitCounter deinits("QxCollectionViewItemController", DeinitCounter::Separator::Equals);

constexpr double FrameAnimationSeconds = 0.5;

} // namespace

QxCollectionViewItemController::QxCollectionViewItemController() = default;

QxCollectionViewItemController::~QxCollectionViewItemController()
{
    TMW_LOG_DEINIT(deinits);
    m_collectionView = nullptr;
    // A subclass's hook has gone with the subclass; only the object is released here.
    ViewController::setRepresentedObject({});
}

qint64 QxCollectionViewItemController::deinitIndex()
{
    return deinits.value();
}

QxCollectionView *QxCollectionViewItemController::collectionView() const
{
    return m_collectionView;
}

void QxCollectionViewItemController::setCollectionView(QxCollectionView *view)
{
    m_collectionView = view;
}

void QxCollectionViewItemController::setSelected(bool selected)
{
    m_selected = selected;
    viewSelectedChanged();
}

void QxCollectionViewItemController::setRepresentedObject(std::any object)
{
    ViewController::setRepresentedObject(std::move(object));
    representedObjectChanged();
}

QRectF QxCollectionViewItemController::frame()
{
    return Geometry::frame(view());
}

void QxCollectionViewItemController::setFrame(const QRectF &frame)
{
    QWidget *cellView = view();
    // Read before the move so that resetFrameSize() still receives the previous frame.
    const QRectF old = Geometry::frame(cellView);
    if (m_collectionView && m_collectionView->animation()) {
        AnimationContext::runAnimationGroup([&](AnimationContext &context) {
            context.setDuration(FrameAnimationSeconds);
            AnimationContext::animatedSetFrame(cellView, frame);
        });
    } else {
        Geometry::setFrame(cellView, frame);
    }
    resetFrameSize(old, frame);
}

QRectF QxCollectionViewItemController::viewSelection()
{
    return frame();
}

void QxCollectionViewItemController::viewSelectedChanged()
{ }

void QxCollectionViewItemController::representedObjectChanged()
{ }

void QxCollectionViewItemController::resetFrameSize(const QRectF &, const QRectF &)
{ }

void QxCollectionViewItemController::viewDoubleClicked()
{ }

void QxCollectionViewItemController::viewItemInfo()
{ }
