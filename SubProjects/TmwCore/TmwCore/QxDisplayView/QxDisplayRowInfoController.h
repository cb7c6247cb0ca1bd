#pragma once

#include <TmwCore/Platform/ViewController.h>
#include <TmwCore/QxDisplayView/QxDisplayRowController.h>

#include <QPointer>
#include <QRectF>

// The info panel that opens under the row holding a QxDisplayView's selected item. The
// row that obtains it shows, places and hides it; subclasses supply the view and fill
// the hooks.
class QxDisplayRowInfoController : public ViewController
{
    Q_OBJECT

public:
    static constexpr qreal DefaultInfoViewHeight = 400;

    QxDisplayRowInfoController();
    ~QxDisplayRowInfoController() override;

    // The row that obtained this panel (the last one, when rows share it).
    QxDisplayRowController *rowController() const { return m_rowController; }
    void setRowController(QxDisplayRowController *rowController);

    // The view's frame (loading the view first).
    QRectF frame();
    void setFrame(const QRectF &frame);

    // The panel's height below the item band.
    virtual qreal infoViewHeight() const;
    // Right after the panel's view left its row.
    virtual void deselectController();
    // The selected item's new frame, in the row view's coordinates.
    virtual void selectControllerFrameChanged(const QRectF &frame);
    // Each time a row shows the panel, before its view is added.
    virtual void loadSelectController();

private:
    QPointer<QxDisplayRowController> m_rowController;
};
