#pragma once

#include <TmwCore/Platform/ClickCounter.h>
#include <TmwCore/Platform/WeakDelegate.h>
#include <TmwCore/QxViews/QxDelayLayoutView.h>

#include <any>
#include <memory>
#include <variant>
#include <vector>

class QxCollectionView;
class QxCollectionViewItemController;

// Supplies item controllers for appended objects that are not item controllers; held
// weakly by the collection view.
class QxCollectionViewDelegate
{
public:
    virtual ~QxCollectionViewDelegate() = default;
    // `index` counts within the appended batch.
    virtual std::shared_ptr<QxCollectionViewItemController>
    collectionViewItemControllerAtIndex(QxCollectionView *collectionView, qint64 index) = 0;
};

// A grid of fixed-size cells (the document view of a QScrollArea): equal columns with an
// even gap, its height the rows' (at least the viewport's), placements animated, one
// selected cell, clicks and arrow, Return and Space keys. Logs its destruction with a
// counter.
class QxCollectionView : public QxDelayLayoutView
{
    Q_OBJECT

public:
    // What can be appended: an item controller, a view (which becomes a new controller's
    // view) or any other object (which becomes a new controller's represented object).
    using Object = std::variant<std::shared_ptr<QxCollectionViewItemController>,
                                std::unique_ptr<QWidget>, std::any>;
    using ItemList = std::vector<std::shared_ptr<QxCollectionViewItemController>>;

    explicit QxCollectionView(QWidget *parent = nullptr);
    ~QxCollectionView() override;

    // The number of collection views destroyed so far.
    static qint64 deinitIndex();

    QxCollectionViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(const WeakDelegate<QxCollectionViewDelegate> &delegate)
    {
        m_delegate = delegate;
    }

    const ItemList &viewControllers() const { return m_viewControllers; }
    void setViewControllers(ItemList items) { m_viewControllers = std::move(items); }
    qint64 count() const { return qint64(m_viewControllers.size()); }

    // Sets every cell's view aside from the grid (qxSetAsideSubview(): its item controller
    // owns it) and empties it (its subviews are taken out, not deleted: their item
    // controllers may hold them).
    void removeAllViewControllers();
    // One cell per object at the end, then the selection is cleared and the grid laid out.
    void appendViewsObjects(std::vector<Object> objects);
    // Removes every cell, scrolls to the top and appends.
    void setViewsObjects(std::vector<Object> objects);

    QSizeF cellSize() const { return m_cellSize; }
    // Sides that are not positive keep their old value; lays out at once.
    void setCellSize(const QSizeF &size);

    qint64 numberOfColumn() const { return m_numberOfColumn; }
    void setNumberOfColumn(qint64 columns) { m_numberOfColumn = columns; }
    qint64 numberOfRow() const { return m_numberOfRow; }
    void setNumberOfRow(qint64 rows) { m_numberOfRow = rows; }
    qint64 numberOfViewCount() const { return m_numberOfViewCount; }
    void setNumberOfViewCount(qint64 count) { m_numberOfViewCount = count; }
    bool animation() const { return m_animation; }
    void setAnimation(bool animation) { m_animation = animation; }
    qint64 selectIndex() const { return m_selectIndex; }
    void setSelectIndex(qint64 index) { m_selectIndex = index; }

    // The gap between neighbouring columns at that size.
    qreal itemSpace(const QSizeF &size) const;
    bool isFlipped() const { return true; }

    // Selects the cell (again) and scrolls it into view; another index clears the selection.
    void selectViewControll(qint64 index);
    bool isIndexInViewController(qint64 index) const;

    // Empty; offered to subclasses.
    virtual void viewItemInfo(qint64 index);
    virtual void viewItemDoubleClicked(qint64 index);

protected:
    void layoutDelaySubviews(const QSizeF &size) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void handlePress(QMouseEvent *event, int clickCount);

    WeakDelegate<QxCollectionViewDelegate> m_delegate;
    ItemList m_viewControllers;
    QSizeF m_cellSize {250, 250};
    qint64 m_numberOfColumn = -1;
    qint64 m_numberOfRow = -1;
    qint64 m_numberOfViewCount = 0;
    bool m_animation = true;
    qint64 m_selectIndex = -1;
    ClickCounter m_clicks;
    quint64 m_lastPressTimestamp = 0;
};
