#pragma once

#include <TmwReader/Source/BookSourceReader.h>

#include <QAbstractListModel>
#include <QList>

// The readers of one source list. The rows are a snapshot taken by reset(), so the row
// count only changes inside a model reset; each row is drawn by its own row view, so
// the model itself shows no text.
class PagorinSourceListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void reset(const QList<BookSourceReaderPtr> &readers);
    // The reader of `row`; null outside the rows.
    BookSourceReaderPtr readerAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<BookSourceReaderPtr> m_readers;
};
