/*
 * Keeps the snapshot of readers that the source table shows, answering its row count, the reader
 * of each row and each row's accessible name.
 */
#include <TmwReader/ChapterList/PagorinSourceListModel.h>

void PagorinSourceListModel::reset(const QList<BookSourceReaderPtr> &readers)
{
    // The reset brackets the swap so that views drop all rows they knew.
    beginResetModel();
    m_readers = readers;
    endResetModel();
}

BookSourceReaderPtr PagorinSourceListModel::readerAt(int row) const
{
    // Null for a row of -1, or for a row equal to the count.
    return row >= 0 && row < m_readers.size() ? m_readers.at(row) : nullptr;
}

int PagorinSourceListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: no index has child rows.
    return parent.isValid() ? 0 : static_cast<int>(m_readers.size());
}

QVariant PagorinSourceListModel::data(const QModelIndex &index, int role) const
{
    // Only the accessible text carries the reader's name; every other role is empty.
    if (role != Qt::AccessibleTextRole || !index.isValid()) {
        return {};
    }
    const BookSourceReaderPtr reader = readerAt(index.row());
    return reader ? reader->name() : QString();
}
