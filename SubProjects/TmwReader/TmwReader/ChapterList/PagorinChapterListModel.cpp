/*
 * Serves chapter titles from a snapshot list as flat, display-only rows; reset() replaces the
 * whole list inside a model reset, so views never see a partial change.
 */
#include <TmwReader/ChapterList/PagorinChapterListModel.h>

void PagorinChapterListModel::reset(const QList<ReaderChapterPtr> &chapters)
{
    beginResetModel();
    m_chapters = chapters;
    endResetModel();
}

int PagorinChapterListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_chapters.size());
}

QVariant PagorinChapterListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_chapters.size()) {
        return {};
    }
    const ReaderChapterPtr &chapter = m_chapters.at(index.row());
    // A null chapter pointer still takes a row and shows blank.
    return chapter ? chapter->title() : QString();
}
