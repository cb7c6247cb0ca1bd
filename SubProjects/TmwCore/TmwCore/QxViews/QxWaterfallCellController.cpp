/*
 * Gives the base cell its fixed default height, whatever width it is offered.
 */
#include <TmwCore/QxViews/QxWaterfallCellController.h>

QxWaterfallCellController::QxWaterfallCellController() = default;

QxWaterfallCellController::~QxWaterfallCellController() = default;

qreal QxWaterfallCellController::viewHeightByWidth(qreal)
{
    m_viewHeight = DefaultViewHeight;
    return m_viewHeight;
}
