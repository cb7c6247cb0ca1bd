#pragma once

#include <TmwReader/ChapterList/PagorinSourceListModel.h>
#include <TmwReader/Source/BookSourceReader.h>

#include <QListView>
#include <QPointer>

class PagorinListEmptyState;
class PagorinSourceView;

// The table of both source lists: 90 px rows, each shown by a PagorinSourceView made
// anew on every reload, single selection and a horizontal line between rows. The marked
// row is scrolled into view whenever the marker moves, the rows reload or the table's
// size changes.
class PagorinSourceTableView final : public QListView
{
    Q_OBJECT

public:
    static constexpr int RowHeight = 90;

    // `showsIcons`: the rows show their reader's icon; `gridStyle`: Qt::SolidLine or
    // Qt::DashLine between rows.
    PagorinSourceTableView(bool showsIcons, Qt::PenStyle gridStyle, QWidget *parent = nullptr);
    ~PagorinSourceTableView() override;

    PagorinSourceListModel *sourceModel() const { return m_model; }

    // Lists `readers` anew; the rows whose reader equals `current` carry the marker.
    void reloadData(const QList<BookSourceReaderPtr> &readers, const BookSourceReaderPtr &current);
    // Sets the marker of every row view already made again against `current`.
    void updateSelection(const BookSourceReaderPtr &current);
    // The row carrying the marker; -1 for none.
    int markedRow() const;
    // The view made for `row`, without making one; null when there is none.
    PagorinSourceView *rowView(int row) const;
    // The selected row's reader; null when nothing is selected.
    BookSourceReaderPtr selectedReader() const;

    // What the table shows over its empty rows, and above listed rows.
    PagorinListEmptyState *emptyState() const { return m_emptyState; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    static bool isCurrent(const BookSourceReaderPtr &reader, const BookSourceReaderPtr &current);
    // Shows the marked row whole, when there is one.
    void scrollToMarked();

    const bool m_showsIcons;
    QPointer<PagorinSourceListModel> m_model;
    PagorinListEmptyState *m_emptyState = nullptr; // a child
    BookSourceReaderPtr m_current; // the reader whose row carries the marker
};
