/*
 * Links an item controller to a row controller and passes selection and frame changes on to that
 * row and its row info controller. On removal it leaves its parent controller and parent widget
 * without deleting its view.
 */
#include <TmwCore/QxDisplayView/QxDisplayItemController.h>

#include <TmwCore/Platform/AnimationContext.h>
#include <TmwCore/Platform/Geometry.h>
#include <TmwCore/Platform/ViewTree.h>
#include <TmwCore/QxDisplayView/QxDisplayRowController.h>
#include <TmwCore/QxDisplayView/QxDisplayRowInfoController.h>

QxDisplayItemController::QxDisplayItemController() = default;

QxDisplayItemController::~QxDisplayItemController() = default;

void QxDisplayItemController::setRowController(QxDisplayRowController *rowController)
{
    QxDisplayRowController *old = m_rowController;
    if (old == rowController)
        return;
    m_rowController = rowController;
    // Both the old and the new row are told, through rowControllerChanged().
    rowControllerChanged(old, rowController);
}

void QxDisplayItemController::rowControllerChanged(QxDisplayRowController *old,
                                                   QxDisplayRowController *now)
{
    // Guarded: the old row may go away while it reacts.
    const QPointer<QxDisplayRowController> nowGuard(now);
    if (old)
        old->itemControllerChanged();
    if (nowGuard)
        nowGuard->itemControllerChanged();
}

void QxDisplayItemController::setSelected(bool selected)
{
    m_selected = selected;
    // The row is updated even when the flag is unchanged, so the row always matches it.
    selectItemView();
}

void QxDisplayItemController::selectItemView()
{
    if (!m_rowController)
        return;
    if (m_selected)
        m_rowController->selectRow();
    else
        m_rowController->deselectRow();
}

QRectF QxDisplayItemController::frame()
{
    return Geometry::frame(view());
}

void QxDisplayItemController::setFrame(const QRectF &frame, bool animated)
{
    QWidget *itemView = view();
    // An unchanged frame returns early, so no animation starts and the row info hears nothing.
    if (Geometry::frame(itemView) == frame)
        return;
    if (animated)
        AnimationContext::animatedSetFrame(itemView, frame);
    else
        Geometry::setFrame(itemView, frame);
    // Only a selected item reports its frame. When animated, it reports the target frame, not the
    // frame in mid-animation.
    if (m_selected)
        viewControllerFrameChanged(frame);
}

void QxDisplayItemController::viewControllerFrameChanged(const QRectF &frame)
{
    if (!m_rowController)
        return;
    if (const auto &info = m_rowController->rowInfoController())
        info->selectControllerFrameChanged(frame);
}

void QxDisplayItemController::removeFromParent()
{
    // The link is cleared directly, without rowControllerChanged(), so neither row is told here.
    m_rowController = nullptr;
    removeFromParentViewController();
    // The check keeps removal from making a view only to remove it.
    if (isViewLoaded())
        ViewTree::removeFromSuperview(view());
}
