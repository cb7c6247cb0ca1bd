/*
 * A list view that shows each book source reader as a custom row widget over its model row.
 * reloadData() resets the model and builds one row view per reader, marking the current one.
 * updateSelection() only re-marks the existing row views. This marking lives on the row views and
 * is separate from the view's own selection, which selectedReader() reads.
 */
#include <TmwReader/Reader/PagorinSourceTableView.h>

#include <TmwCore/QxViews/QxInitView.h>
#include <TmwReader/Reader/PagorinSourceListModel.h>
#include <TmwReader/Reader/PagorinSourceView.h>

#include <QItemSelectionModel>
#include <QStyledItemDelegate>

namespace {

// Places each row view over its whole row: the default puts an index widget over the
// row's text area, which the style insets and a row without text makes narrow.
class RowDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &) const override
    {
        editor->setGeometry(option.rect);
    }
};

} // namespace

PagorinSourceTableView::PagorinSourceTableView(bool showsIcons, Qt::PenStyle gridStyle,
                                               QWidget *parent)
    : QListView(parent)
    , m_showsIcons(showsIcons)
{
    // The model is parented to the view, so it lives as long as the view.
    m_model = new PagorinSourceListModel(this);
    setModel(m_model);
    // Index widgets are positioned through the delegate's updateEditorGeometry(). That is why
    // RowDelegate sets the row views' frames even though editing is switched off.
    setItemDelegate(new RowDelegate(this));
    // The style sheet gives every row the same height, so uniform sizes let the view skip
    // measuring each row.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    // For a RowHeight of h, the item height is h − 1 and the 1 px bottom border makes up the rest,
    // so each row is h tall.
    const QString line
        = gridStyle == Qt::DashLine ? QStringLiteral("dashed") : QStringLiteral("solid");
    // The line below each row counts into the row's height.
    setStyleSheet(QStringLiteral("QListView::item { height: %1px; border-bottom: 1px %2 #c8c8c8; }"
                                 "QListView::item:selected { background: #cfe3fb; }")
                      .arg(RowHeight - 1)
                      .arg(line));
}

PagorinSourceTableView::~PagorinSourceTableView() = default;

bool PagorinSourceTableView::isCurrent(const BookSourceReaderPtr &reader,
                                       const BookSourceReaderPtr &current)
{
    // Both readers must be non-null. Matching goes through equals(), not pointer identity, so
    // distinct objects that equals() accepts still mark the row.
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
        // release() hands the row view to the list view, which takes ownership of index widgets.
        setIndexWidget(m_model->index(row), view.release());
    }
}

void PagorinSourceTableView::updateSelection(const BookSourceReaderPtr &current)
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (PagorinSourceView *view = rowView(row)) {
            // The reader is read back from each row view, so re-marking touches only the existing
            // widgets and rebuilds nothing.
            view->setSelected(isCurrent(view->bookSourceReader(), current));
        }
    }
}

PagorinSourceView *PagorinSourceTableView::rowView(int row) const
{
    if (row < 0 || row >= m_model->rowCount()) {
        return nullptr;
    }
    // qobject_cast yields null for a row whose index widget is missing or of another type.
    return qobject_cast<PagorinSourceView *>(indexWidget(m_model->index(row)));
}

BookSourceReaderPtr PagorinSourceTableView::selectedReader() const
{
    if (!selectionModel()) {
        return nullptr;
    }
    const QModelIndexList rows = selectionModel()->selectedRows();
    // Single selection allows at most one selected row; with none selected, the result is null.
    return rows.isEmpty() ? nullptr : m_model->readerAt(rows.first().row());
}
