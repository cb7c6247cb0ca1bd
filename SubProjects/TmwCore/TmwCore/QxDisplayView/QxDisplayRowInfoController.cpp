/*
 * The base panel's frame accessors go through its view and its height is the fixed default. Its
 * select, deselect and frame hooks do nothing, so a subclass overrides only what it needs.
 */
#include <TmwCore/QxDisplayView/QxDisplayRowInfoController.h>

#include <TmwCore/Platform/Geometry.h>
#include <TmwCore/QxDisplayView/QxDisplayRowController.h>

QxDisplayRowInfoController::QxDisplayRowInfoController() = default;

QxDisplayRowInfoController::~QxDisplayRowInfoController() = default;

void QxDisplayRowInfoController::setRowController(QxDisplayRowController *rowController)
{
    // The link is held weakly, so a destroyed row reads as null.
    m_rowController = rowController;
}

QRectF QxDisplayRowInfoController::frame()
{
    return Geometry::frame(view());
}

void QxDisplayRowInfoController::setFrame(const QRectF &frame)
{
    Geometry::setFrame(view(), frame);
}

qreal QxDisplayRowInfoController::infoViewHeight() const
{
    return DefaultInfoViewHeight;
}

void QxDisplayRowInfoController::deselectController()
{ }

void QxDisplayRowInfoController::selectControllerFrameChanged(const QRectF &)
{ }

void QxDisplayRowInfoController::loadSelectController()
{ }
