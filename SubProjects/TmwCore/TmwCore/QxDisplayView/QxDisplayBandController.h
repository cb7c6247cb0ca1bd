#pragma once

#include <TmwCore/Platform/ViewController.h>
#include <TmwCore/QxDisplayView/QxDisplayView.h>

#include <QPointer>

// A band of a QxDisplayView above or below its rows (the header and footer controllers):
// a height the display view reads, and a weak link to the display view that shows the
// band, which is laid out again whenever the height is written. The view comes from the
// subclass.
class QxDisplayBandController : public ViewController
{
    Q_OBJECT

public:
    QxDisplayBandController();
    ~QxDisplayBandController() override;

    // Set by whoever installs the band; the display view does not set it.
    QxDisplayView *displayView() const { return m_displayView; }
    void setDisplayView(QxDisplayView *displayView);

    qreal viewHeight() const { return m_viewHeight; }
    // Every write, even of the same height, lays a living display view out again.
    void setViewHeight(qreal height);

private:
    QPointer<QxDisplayView> m_displayView;
    qreal m_viewHeight = 0;
};
