#pragma once

#include <TmwCore/Platform/WeakDelegate.h>
#include <TmwCore/QxViews/QxLayoutView.h>

#include <QMarginsF>

#include <memory>
#include <vector>

class QxDisplayFooterController;
class QxDisplayHeaderController;
class QxDisplayItemController;
class QxDisplayRowController;
class QxDisplayViewDelegate;

// The toolkit's grid view, the document view of a QScrollArea: a flat list of item
// controllers from the delegate, shown in rows of equal cells that row controllers (also
// from the delegate) lay out, with an optional header above and footer below. Its height
// follows its content and is never less than the scroll area's viewport. One item can be
// selected; its row then opens an info panel, and the panel, the rows moving and the
// height change run as one animation. Only a width change starts a layout pass.
//
// Set up: itemViewSize (nothing is laid out while it is 0×0), optionally
// itemViewEdgeInsets, the delegate, a header and footer (setting their displayView), put
// the view in a scroll area, then reloadDisplayView() or loadMoreDisplayView().
// Logs its destruction with a counter. GUI thread only.
class QxDisplayView : public QxLayoutView
{
    Q_OBJECT

public:
    using ItemList = std::vector<std::shared_ptr<QxDisplayItemController>>;
    using RowList = std::vector<std::shared_ptr<QxDisplayRowController>>;

    explicit QxDisplayView(QWidget *parent = nullptr);
    ~QxDisplayView() override;

    // The number of display views destroyed so far.
    static qint64 deinitIndex();

    QxDisplayViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(const WeakDelegate<QxDisplayViewDelegate> &delegate) { m_delegate = delegate; }

    bool animated() const { return m_animated; }
    void setAnimated(bool animated) { m_animated = animated; }
    bool animatedEnabled() const { return m_animatedEnabled; }
    void setAnimatedEnabled(bool enabled) { m_animatedEnabled = enabled; }
    // Whether item frames move through the open animation group.
    bool shouldAnimated() const { return m_animatedEnabled && m_animated; }

    const std::shared_ptr<QxDisplayHeaderController> &headerController() const
    {
        return m_headerController;
    }
    // Replaces the header's view (even by the same one) and lays out again; does not set
    // the header's displayView. The old header's view leaves without a parent widget: it
    // is its controller's, deleted with it.
    void setHeaderController(std::shared_ptr<QxDisplayHeaderController> header);
    const std::shared_ptr<QxDisplayFooterController> &footerController() const
    {
        return m_footerController;
    }
    void setFooterController(std::shared_ptr<QxDisplayFooterController> footer);

    // The selected item's index, -1 for none; a plain value.
    qint64 selectIndex() const { return m_selectIndex; }
    void setSelectIndex(qint64 index) { m_selectIndex = index; }

    const ItemList &viewControllers() const { return m_viewControllers; }
    void setViewControllers(ItemList items) { m_viewControllers = std::move(items); }
    const RowList &rowControllers() const { return m_rowControllers; }
    void setRowControllers(RowList rows) { m_rowControllers = std::move(rows); }
    qint64 itemCount() const { return qint64(m_viewControllers.size()); }

    // Fetches the items the delegate added at the end of its list.
    void loadMoreDisplayView();
    // removeAllItems(), then loadMoreDisplayView().
    void reloadDisplayView();
    // Scrolls to the top and drops every item and row; lays nothing out.
    void removeAllItems();

    // Rows and columns of the last pass; -1 after new items arrived.
    qint64 numberOfLayoutRow() const { return m_numberOfLayoutRow; }
    void setNumberOfLayoutRow(qint64 rows) { m_numberOfLayoutRow = rows; }
    qint64 numberOfLayoutColumn() const { return m_numberOfLayoutColumn; }
    void setNumberOfLayoutColumn(qint64 columns) { m_numberOfLayoutColumn = columns; }

    // The steps of the layout pass, public so a subclass or the owner can run one alone.
    void fixRowControllers();
    void fixColumnControllers();
    void layoutDisplayItemViews(const QSizeF &size);
    void layoutDisplayRowItems(const QSizeF &size, bool animated = false);
    void fixDisplayRowHeight(bool animated = false);
    // The height, then header, rows and footer again (after the panel opened or closed).
    void rowHeightChanged(bool animated = false);

    // Margins around each item's view inside its cell; 10 on every side.
    QMarginsF itemViewEdgeInsets() const { return m_itemViewEdgeInsets; }
    void setItemViewEdgeInsets(const QMarginsF &insets);
    QSizeF itemViewSize() const { return m_itemViewSize; }
    void setItemViewSize(const QSizeF &size);
    // The cell: the item size plus the insets.
    QSizeF itemLayoutSize() const;

    // The gap between cells when numberOfLayoutColumn() cells share the width.
    qreal spaceOfColumn(const QSizeF &size) const;
    // The cells that fit side by side in the width, at least 1 (0 without a usable cell
    // width).
    qint64 numberOfDisplayColumn(const QSizeF &size) const;

    bool isFlipped() const { return true; }

    // Only a width change starts a layout pass.
    bool isFrameSizeChanged(const QSizeF &current, const QSizeF &newSize) const override;

    // Selection, clicks and keys.
    bool isInControllerBounds(qint64 index) const;
    QxDisplayItemController *selectedController() const;
    QxDisplayRowController *selectedRowManager() const;
    void selectController(qint64 index, bool selected);
    // Moves the selection to `item` (or clears it for an empty place or the selected
    // item), with one animation for the panel, the rows and the height.
    void clickRowView(QxDisplayItemController *item);
    // Tells the delegate, index unchecked.
    void displayDoubleClicked(qint64 index);

protected:
    void layoutSubviews(const QSizeF &size) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void replaceBandView(QWidget *oldView, QWidget *newView);
    void placeBand(QWidget *bandView, qreal y, qreal height, qreal width, bool animated);
    void moveSelection(qint64 target);

    WeakDelegate<QxDisplayViewDelegate> m_delegate;
    bool m_animated = true;
    bool m_animatedEnabled = true;
    std::shared_ptr<QxDisplayHeaderController> m_headerController;
    std::shared_ptr<QxDisplayFooterController> m_footerController;
    qint64 m_selectIndex = -1;
    ItemList m_viewControllers;
    RowList m_rowControllers;
    qint64 m_numberOfLayoutRow = 0;
    qint64 m_numberOfLayoutColumn = 0;
    QMarginsF m_itemViewEdgeInsets {10, 10, 10, 10};
    QSizeF m_itemViewSize {0, 0};
};
