/*
 * Lays out item controllers' views as a grid inside a delayed-layout view. appendViewsObjects()
 * turns each object into an item controller, adds its view as a subview and relayouts.
 * layoutDelaySubviews() then works out the columns and rows and gives every cell its frame.
 * handlePress() uses the stored column count and cell size to map a click to a cell, and
 * keyPressEvent() uses them with QxGridNavigation for arrow keys. The selection is the single
 * index m_selectIndex, which selectViewControll() keeps in step with the items' selected state.
 */
#include <TmwCore/QxViews/QxCollectionView.h>

#include <TmwCore/Platform/Geometry.h>
#include <TmwCore/Platform/ViewTree.h>
#include <TmwCore/QxViews/QxCollectionViewItemController.h>
#include <TmwCore/QxViews/QxGridNavigation.h>
#include <TmwCore/QxViews/QxSubview.h>
#include <TmwCore/Utils/DeinitCounter.h>
#include <TmwCore/Utils/Logger.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>

#include <cmath>

namespace {

// Counts destroyed instances: the destructor logs with it and deinitIndex() reports it.
constinit DeinitCounter deinits("QxCollectionView", DeinitCounter::Separator::Equals);

} // namespace

QxCollectionView::QxCollectionView(QWidget *parent)
    : QxDelayLayoutView(parent)
{
    // StrongFocus lets the grid take keyboard focus by tab or click, so arrow, Return and Space
    // keys reach keyPressEvent().
    setFocusPolicy(Qt::StrongFocus);
}

QxCollectionView::~QxCollectionView()
{
    TMW_LOG_DEINIT(deinits);
    m_delegate.reset();
    removeAllViewControllers();
}

qint64 QxCollectionView::deinitIndex()
{
    return deinits.value();
}

void QxCollectionView::removeAllViewControllers()
{
    if (m_viewControllers.empty())
        return;
    for (const auto &item : m_viewControllers) {
        if (!item->isViewLoaded())
            continue;
        QWidget *cellView = item->view();
        // Set aside, not taken out: the item controller owns its view and may set it again.
        qxSetAsideSubview(this, cellView);
        // The cell's view is left empty, but its subviews are taken out, never deleted: the
        // item controller that made them may still hold and use them.
        const auto subviews = cellView->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *subview : subviews)
            qxTakeOutSubview(cellView, subview);
    }
    m_viewControllers.clear();
}

void QxCollectionView::appendViewsObjects(std::vector<Object> objects)
{
    // The delegate is locked once for the whole batch.
    const auto delegate = m_delegate.lock();
    for (size_t i = 0; i < objects.size(); ++i) {
        Object &object = objects[i];
        // Resolution order: a given controller is used as it is. Otherwise the delegate is asked,
        // using the index within the batch, and a default controller is made if it answers null. A
        // given controller that is itself null is skipped with a warning.
        std::shared_ptr<QxCollectionViewItemController> item;
        if (auto *given = std::get_if<std::shared_ptr<QxCollectionViewItemController>>(&object))
            item = *given; // keeps its own represented object
        else if (delegate)
            item = delegate->collectionViewItemControllerAtIndex(this, qint64(i));
        if (!item
            && !std::holds_alternative<std::shared_ptr<QxCollectionViewItemController>>(object))
            item = std::make_shared<QxCollectionViewItemController>();
        if (!item) {
            TMW_LOG_WARNING(QStringLiteral("no item controller for object %1").arg(i));
            continue;
        }
        // A view object becomes the controller's view and an any becomes its represented object,
        // even when the controller came from the delegate.
        if (auto *view = std::get_if<std::unique_ptr<QWidget>>(&object))
            item->setView(std::move(*view));
        else if (auto *value = std::get_if<std::any>(&object))
            item->setRepresentedObject(std::move(*value));
        // Each view joins this view's tree, so layoutDelaySubviews() can place it.
        item->setCollectionView(this);
        ViewTree::addSubview(this, item->view());
        m_viewControllers.push_back(std::move(item));
    }
    // With the column count back at -1, handlePress() ignores clicks and itemSpace() answers 0
    // until the next layout stores real counts.
    m_numberOfColumn = -1;
    m_numberOfRow = -1;
    m_numberOfViewCount = 0;
    // The old cell learns it is no longer selected, so two cells never look selected.
    const qint64 old = m_selectIndex;
    m_selectIndex = -1;
    if (isIndexInViewController(old))
        m_viewControllers[size_t(old)]->setSelected(false);
    relayoutSubviews();
}

void QxCollectionView::setViewsObjects(std::vector<Object> objects)
{
    removeAllViewControllers();
    // The scroll happens before appending, so the new cells are shown from the top.
    ViewTree::scrollToOrigin(this);
    appendViewsObjects(std::move(objects));
}

void QxCollectionView::setCellSize(const QSizeF &size)
{
    // Zero, negative, NaN and infinite sides are rejected: setCellSize({0, 120}) on a 250×250 cell
    // gives 250×120.
    const auto usable = [](qreal side) { return side > 0 && std::isfinite(side); };
    m_cellSize = QSizeF(usable(size.width()) ? size.width() : m_cellSize.width(),
                        usable(size.height()) ? size.height() : m_cellSize.height());
    layoutSubviews(frameSize());
}

qreal QxCollectionView::itemSpace(const QSizeF &size) const
{
    // One column, or none laid out yet, has no gap between columns.
    if (m_numberOfColumn <= 1)
        return 0;
    // Leftover width is spread evenly over the gaps: a width of 1000 with 250-wide cells in 3
    // columns gives (1000 − 750) / 2 = 125.
    return (size.width() - qreal(m_numberOfColumn) * m_cellSize.width())
        / qreal(m_numberOfColumn - 1);
}

void QxCollectionView::layoutDelaySubviews(const QSizeF &size)
{
    if (m_viewControllers.empty())
        return;
    const QSizeF bounds = frameSize();
    // A view with no area is not laid out, and the stored counts keep their old values.
    if (bounds.width() <= 0 || bounds.height() <= 0)
        return;
    // There is at least one column, even when columnsFitting() answers 0.
    const qint64 columns
        = std::max<qint64>(Geometry::columnsFitting(size.width(), m_cellSize.width()), 1);
    const qint64 itemCount = count();
    // Rows round up: 10 items in 4 columns give (10 + 3) / 4 = 3 rows.
    const qint64 rows = std::max<qint64>((itemCount + columns - 1) / columns, 1);
    qreal height = qreal(rows) * m_cellSize.height();
    // Inside a scroll area the grid is made at least as tall as the viewport, so it fills the
    // visible area even with few rows.
    if (const QScrollArea *area = ViewTree::enclosingScrollArea(this)) {
        const qreal visible = area->viewport()->height();
        if (visible >= height)
            height = visible;
    }
    // Only the height changes; the frame keeps its width and origin.
    if (height != size.height())
        setFrame(QRectF(frame().topLeft(), QSizeF(frame().width(), height)));
    m_numberOfColumn = columns;
    m_numberOfRow = rows;
    m_numberOfViewCount = itemCount;
    const qreal gap = itemSpace(size);
    // The loop iterates over a copy, because setFrame() or a selection hook may change
    // m_viewControllers; the copy also keeps each controller alive for the loop.
    const ItemList items = m_viewControllers; // a hook may change the list
    for (size_t i = 0; i < items.size(); ++i) {
        // Placement is row-major: with 4 columns, index 6 goes to row 1, column 2, at x = 2 ×
        // (cell width + gap).
        const qint64 column = qint64(i) % m_numberOfColumn;
        const qint64 row = qint64(i) / m_numberOfColumn;
        items[i]->setFrame(QRectF(qreal(column) * (m_cellSize.width() + gap),
                                  qreal(row) * m_cellSize.height(), m_cellSize.width(),
                                  m_cellSize.height()));
        // The selected cell is selected again, so it is scrolled into view at its new frame.
        if (qint64(i) == m_selectIndex)
            selectViewControll(qint64(i));
    }
}

bool QxCollectionView::isIndexInViewController(qint64 index) const
{
    return index >= 0 && index < count();
}

void QxCollectionView::selectViewControll(qint64 index)
{
    // A different index first clears the old selection, so at most one cell is ever selected. The
    // same index keeps it and selects it again.
    if (index != m_selectIndex && isIndexInViewController(m_selectIndex)) {
        m_viewControllers[size_t(m_selectIndex)]->setSelected(false);
        m_selectIndex = -1;
    }
    if (!isIndexInViewController(index))
        return;
    // Holding a copy of the pointer keeps the controller alive while setSelected() runs.
    const auto item = m_viewControllers[size_t(index)];
    item->setSelected(true);
    m_selectIndex = index;
    ViewTree::scrollRectToVisible(this, item->frame());
}

void QxCollectionView::viewItemInfo(qint64)
{ }

void QxCollectionView::viewItemDoubleClicked(qint64)
{ }

void QxCollectionView::mousePressEvent(QMouseEvent *event)
{
    // m_clicks counts the press, so the second press of a double click reports 2. The stored
    // timestamp lets mouseDoubleClickEvent() recognise Qt's repeat of the same press.
    const int clickCount = m_clicks.press(event);
    m_lastPressTimestamp = event->timestamp();
    QxDelayLayoutView::mousePressEvent(event);
    handlePress(event, clickCount);
}

void QxCollectionView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt repeats the second press of a double click as this event: handled already.
    if (event->timestamp() == m_lastPressTimestamp)
        return;
    mousePressEvent(event);
}

void QxCollectionView::handlePress(QMouseEvent *event, int clickCount)
{
    if (event->button() != Qt::LeftButton || m_numberOfColumn <= 0)
        return;
    // The column pitch is the cell width plus the gap. Rows have no gap, so the row height is the
    // cell height.
    const qreal pitch = m_cellSize.width() + itemSpace(frameSize());
    const QPointF point = event->position(); // where the press happened
    if (!(pitch > 0) || point.x() < 0 || point.y() < 0)
        return;
    // Example: cells 250 wide with a gap of 125 give a pitch of 375, so x = 300 falls in column 0.
    // Cell 0 ends at 250, so the frame check below treats that press as being in the gap.
    const qreal column = std::floor(point.x() / pitch);
    const qreal row = std::floor(point.y() / m_cellSize.height());
    if (column >= qreal(m_numberOfColumn) || row >= qreal(count()))
        return; // beside the columns or below the rows
    // The index is row-major, matching layoutDelaySubviews(); a press on an empty slot in a partly
    // filled last row fails the range check.
    const qint64 index = qint64(row) * m_numberOfColumn + qint64(column);
    if (!isIndexInViewController(index))
        return;
    const QRectF cell = m_viewControllers[size_t(index)]->frame();
    if (!(point.x() >= cell.left() && point.x() < cell.right() && point.y() >= cell.top()
          && point.y() < cell.bottom()))
        return; // in a gap
    event->accept();
    selectViewControll(index);
    // The double-click action goes to the cell this press has just selected.
    if (clickCount >= 2 && isIndexInViewController(m_selectIndex))
        m_viewControllers[size_t(m_selectIndex)]->viewDoubleClicked();
}

void QxCollectionView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
        // Return acts like a double click on the selected cell, and Space asks it for info.
        // Without a selection, both keys do nothing but are still accepted.
        if (isIndexInViewController(m_selectIndex))
            m_viewControllers[size_t(m_selectIndex)]->viewDoubleClicked();
        break;
    case Qt::Key_Space:
        if (isIndexInViewController(m_selectIndex))
            m_viewControllers[size_t(m_selectIndex)]->viewItemInfo();
        break;
    default: {
        // QxGridNavigation maps an arrow key to a new index. Any key without a target goes to the
        // base class and is not accepted here.
        const std::optional<qint64> target
            = QxGridNavigation::arrowTarget(event->key(), m_selectIndex, m_numberOfColumn, count());
        if (!target) {
            QxDelayLayoutView::keyPressEvent(event);
            return;
        }
        // Selecting only on a change avoids selecting and scrolling again when the target is the
        // current index.
        if (*target != m_selectIndex)
            selectViewControll(*target);
    }
    }
    event->accept();
}
