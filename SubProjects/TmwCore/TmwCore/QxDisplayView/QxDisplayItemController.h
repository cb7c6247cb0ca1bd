#pragma once

#include <TmwCore/Platform/ViewController.h>
#include <TmwCore/QxDisplayView/QxDisplayRowController.h>

#include <QPointer>
#include <QRectF>

// One item (cell) of a QxDisplayView: its index, a weak link to the row that holds it and
// the selected flag. Changes of the link and the flag go to the rows, which open, move and
// close the info panel. Subclasses supply the view.
class QxDisplayItemController : public ViewController
{
    Q_OBJECT

public:
    QxDisplayItemController();
    ~QxDisplayItemController() override;

    qint64 itemIndex() const { return m_itemIndex; }
    void setItemIndex(qint64 index) { m_itemIndex = index; }

    QxDisplayRowController *rowController() const { return m_rowController; }
    // Stores the link, then tells the old row and after it the new one; relinking to the
    // same row tells no one.
    void setRowController(QxDisplayRowController *rowController);

    bool selected() const { return m_selected; }
    // Stores the flag and passes it to the row (every write, even an equal one).
    void setSelected(bool selected);

    // The view's frame (loading the view first).
    QRectF frame();
    // Moves the view (through the open animation group when `animated`); a changed frame
    // of the selected item is passed to the info panel.
    void setFrame(const QRectF &frame, bool animated = false);

    // Unlinks the row without telling it, leaves the parent controller and takes the view
    // out of its row.
    virtual void removeFromParent();

protected:
    // After the link changed: the old row, then the new row, re-check the panel.
    virtual void rowControllerChanged(QxDisplayRowController *old, QxDisplayRowController *now);
    // The selected item's new frame, for the info panel.
    virtual void viewControllerFrameChanged(const QRectF &frame);
    // Makes the row apply the current flag. An item that no row holds keeps only the
    // flag: the arrangement that puts it in a row applies it.
    virtual void selectItemView();

private:
    qint64 m_itemIndex = 0;
    QPointer<QxDisplayRowController> m_rowController;
    bool m_selected = false;
};
