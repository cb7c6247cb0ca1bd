#include <TmwReader/ChapterList/PagorinSourceTableView.h>

#include <TmwCore/QxViews/QxInitView.h>
#include <TmwReader/ChapterList/PagorinListEmptyState.h>
#include <TmwReader/ChapterList/PagorinSourceListModel.h>
#include <TmwReader/ChapterList/PagorinSourceView.h>

#include <QItemSelectionModel>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Draws what the list shows of a row beneath its (transparent) row view: the selection
// and the line below the row. Each row view is placed over its whole row.
class RowDelegate final : public QStyledItemDelegate
{
public:
    RowDelegate(Qt::PenStyle gridStyle, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_gridStyle(gridStyle)
    { }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // A list of one column stretches its rows to its width.
        return QSize(1, PagorinSourceTableView::RowHeight);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &) const override
    {
        painter->save();
        if (option.state & QStyle::State_Selected) {
            painter->fillRect(option.rect, QColor(0xcf, 0xe3, 0xfb));
        }
        painter->setPen(QPen(QColor(0xc8, 0xc8, 0xc8), 1, m_gridStyle));
        const int y = option.rect.bottom();
        painter->drawLine(option.rect.left(), y, option.rect.right(), y);
        painter->restore();
    }

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &) const override
    {
        // The default is the row's text area, which the style insets.
        editor->setGeometry(option.rect);
    }

private:
    const Qt::PenStyle m_gridStyle;
};

} // namespace

PagorinSourceTableView::PagorinSourceTableView(bool showsIcons, Qt::PenStyle gridStyle,
                                               QWidget *parent)
    : QListView(parent)
    , m_showsIcons(showsIcons)
{
    m_model = new PagorinSourceListModel(this);
    setModel(m_model);
    setItemDelegate(new RowDelegate(gridStyle, this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);

    m_emptyState
        = new PagorinListEmptyState(this, [this](int top) { setViewportMargins(0, top, 0, 0); });
}

PagorinSourceTableView::~PagorinSourceTableView() = default;

bool PagorinSourceTableView::isCurrent(const BookSourceReaderPtr &reader,
                                       const BookSourceReaderPtr &current)
{
    return reader && current && reader->equals(current.get());
}

void PagorinSourceTableView::reloadData(const QList<BookSourceReaderPtr> &readers,
                                        const BookSourceReaderPtr &current)
{
    // The reset drops the previous row views with their rows.
    m_model->reset(readers);
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const BookSourceReaderPtr reader = m_model->readerAt(row);
        auto view = QxInitView::createTopLevel<PagorinSourceView>();
        if (m_showsIcons) {
            view->addImageView();
        }
        view->setBookSourceReader(reader);
        view->setSelected(isCurrent(reader, current));
        setIndexWidget(m_model->index(row), view.release());
    }
    m_current = current;
    scrollToMarked();
}

void PagorinSourceTableView::updateSelection(const BookSourceReaderPtr &current)
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (PagorinSourceView *view = rowView(row)) {
            view->setSelected(isCurrent(view->bookSourceReader(), current));
        }
    }
    m_current = current;
    scrollToMarked();
}

int PagorinSourceTableView::markedRow() const
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (isCurrent(m_model->readerAt(row), m_current)) {
            return row;
        }
    }
    return -1;
}

void PagorinSourceTableView::scrollToMarked()
{
    if (const int row = markedRow(); row >= 0) {
        scrollTo(m_model->index(row), QAbstractItemView::EnsureVisible);
    }
}

void PagorinSourceTableView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // Rows are as wide as the viewport, but a list whose width changes (laid out off
    // screen at another width, or a scroll bar coming) moves its row views only when its
    // height changes too.
    updateEditorGeometries();
    scrollToMarked();
}

PagorinSourceView *PagorinSourceTableView::rowView(int row) const
{
    if (row < 0 || row >= m_model->rowCount()) {
        return nullptr;
    }
    return qobject_cast<PagorinSourceView *>(indexWidget(m_model->index(row)));
}

BookSourceReaderPtr PagorinSourceTableView::selectedReader() const
{
    if (!selectionModel()) {
        return nullptr;
    }
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? nullptr : m_model->readerAt(rows.first().row());
}
