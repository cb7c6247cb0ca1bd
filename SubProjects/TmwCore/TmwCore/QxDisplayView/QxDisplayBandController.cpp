/*
 * Stores the band height and the display view showing the band, and asks that view to lay out its
 * subviews again each time the height is set.
 */
#include <TmwCore/QxDisplayView/QxDisplayBandController.h>

#include <TmwCore/QxDisplayView/QxDisplayView.h>

QxDisplayBandController::QxDisplayBandController() = default;

QxDisplayBandController::~QxDisplayBandController() = default;

void QxDisplayBandController::setDisplayView(QxDisplayView *displayView)
{
    m_displayView = displayView;
}

void QxDisplayBandController::setViewHeight(qreal height)
{
    m_viewHeight = height;
    if (m_displayView)
        m_displayView->relayoutSubviews();
}
