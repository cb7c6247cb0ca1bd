#include <TmwReader/ChapterList/PagorinSourceTableView.h>

#include <TmwCore/Platform/Spinner.h>
#include <TmwCore/QxViews/QxChain.h>
#include <TmwCore/QxViews/QxInitView.h>
#include <TmwReader/ChapterList/PagorinSourceListModel.h>
#include <TmwReader/ChapterList/PagorinSourceView.h>

#include <QItemSelectionModel>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

constexpr int kEmptyStateTop = 40;
constexpr int kEmptyStateMargin = 16;
constexpr int kSpinnerSide = 24;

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

    m_loadingIndicator = new Spinner(viewport());
    m_noticeLabel = Qx::color(Qx::label(viewport(), 15), QColor(0x80, 0x80, 0x80));
    m_noticeLabel->setWordWrap(true);
    m_noticeLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_noticeLabel->hide();
    placeEmptyState();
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
}

void PagorinSourceTableView::updateSelection(const BookSourceReaderPtr &current)
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (PagorinSourceView *view = rowView(row)) {
            view->setSelected(isCurrent(view->bookSourceReader(), current));
        }
    }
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

void PagorinSourceTableView::setEmptyState(bool loading, const QString &notice)
{
    if (loading)
        m_loadingIndicator->startAnimation();
    else
        m_loadingIndicator->stopAnimation();
    const QString shown = loading ? QString() : notice;
    m_noticeLabel->setText(shown);
    m_noticeLabel->setVisible(!shown.isEmpty());
    placeEmptyState();
}

void PagorinSourceTableView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    placeEmptyState();
}

void PagorinSourceTableView::placeEmptyState()
{
    const QRect area = viewport()->rect();
    m_loadingIndicator->setGeometry(area.center().x() - kSpinnerSide / 2, kEmptyStateTop,
                                    kSpinnerSide, kSpinnerSide);
    // As high as its wrapped lines need: never clipped.
    const int width = std::max(0, area.width() - 2 * kEmptyStateMargin);
    m_noticeLabel->setGeometry(kEmptyStateMargin, kEmptyStateTop, width,
                               std::max(0, m_noticeLabel->heightForWidth(width)));
}
