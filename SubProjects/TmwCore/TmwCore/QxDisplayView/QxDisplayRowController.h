#pragma once

#include <TmwCore/Platform/ViewController.h>
#include <TmwCore/QxDisplayView/QxDisplayView.h>

#include <QPointer>
#include <QRectF>

#include <memory>
#include <vector>

class QMouseEvent;
class QxDisplayItemController;
class QxDisplayRowInfoController;

// One row of a QxDisplayView: holds its items and lays them out side by side, reports its
// height, owns and shows the info panel while it holds the selected item, and turns
// presses in its item band into clicks for the display view. Its view is a
// QxDisplayRowView. Logs its destruction with a counter.
class QxDisplayRowController : public ViewController
{
    Q_OBJECT

public:
    QxDisplayRowController();
    ~QxDisplayRowController() override;

    // The number of row controllers destroyed so far.
    static qint64 deinitIndex();

    qint64 rowIndex() const { return m_rowIndex; }
    void setRowIndex(qint64 index) { m_rowIndex = index; }

    QxDisplayView *displayView() const { return m_displayView; }
    void setDisplayView(QxDisplayView *displayView) { m_displayView = displayView; }

    // The column count the row was last arranged with.
    qint64 rowLayoutItemCount() const { return m_rowLayoutItemCount; }
    void setRowLayoutItemCount(qint64 count) { m_rowLayoutItemCount = count; }

    // The items laid out in this row, held weakly: the display view owns them.
    std::vector<std::shared_ptr<QxDisplayItemController>> itemControllers() const;
    void setItemControllers(const std::vector<std::shared_ptr<QxDisplayItemController>> &items);

    QRectF frame();

    // Whether the display view's selected item is in this row (false without one).
    bool selected() const;

    const std::shared_ptr<QxDisplayRowInfoController> &rowInfoController() const
    {
        return m_rowInfoController;
    }
    // Keeps the panel controller; a previous one's view stays where it is until that
    // controller goes.
    void setRowInfoController(std::shared_ptr<QxDisplayRowInfoController> controller);

    // Drops the items (without unlinking them), leaves the parent and takes the view out.
    virtual void removeControllers();
    // An item's link to this row changed: opens or closes the panel as the selection asks.
    virtual void itemControllerChanged();
    // Takes items r·n … r·n+n−1 of `items` that exist into this row.
    virtual void arrangedDisplayItemControllers(
        const std::vector<std::shared_ptr<QxDisplayItemController>> &items, qint64 index,
        qint64 count);
    // Shows the panel, obtaining it from the delegate the first time.
    virtual void selectRow();
    // Hides the panel unless the row still holds the selection.
    virtual void deselectRow();
    // The item band, plus the panel while the row holds the selection (0 without a
    // display view).
    virtual qreal rowHeight() const;
    // Lays out the items and the panel for the frame's size, then sets the row's frame.
    virtual void layoutDisplayRow(const QRectF &frame, bool animated = false);
    virtual void layoutDisplayRowItemControllers(const QSizeF &size);
    virtual void layoutRowControllers(const QSizeF &size);
    virtual void layoutRowInfoController(const QSizeF &size);
    // A press in the row view with its click count (position in the row view's
    // coordinates). Presses it does not handle are ignored, so they travel on.
    virtual void mouseDown(QMouseEvent *event, int clickCount);

protected:
    void loadView() override;

private:
    bool isPanelInRow();

    qint64 m_rowIndex = 0;
    QPointer<QxDisplayView> m_displayView;
    qint64 m_rowLayoutItemCount = 0;
    std::vector<std::weak_ptr<QxDisplayItemController>> m_itemControllers;
    std::shared_ptr<QxDisplayRowInfoController> m_rowInfoController;
};
