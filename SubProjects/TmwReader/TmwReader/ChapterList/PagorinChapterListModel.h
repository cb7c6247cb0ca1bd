#pragma once

#include <TmwReader/Manager/ReaderChapter.h>

#include <QAbstractListModel>
#include <QList>

// The chapter titles of one reader, as uniform one-line rows. The rows are a snapshot
// taken by reset(), so the row count only changes inside a model reset.
class PagorinChapterListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void reset(const QList<ReaderChapterPtr> &chapters);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<ReaderChapterPtr> m_chapters;
};
