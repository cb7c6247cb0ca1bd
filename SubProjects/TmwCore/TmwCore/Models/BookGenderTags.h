#pragma once

#include <TmwCore/Models/BookTag.h>

#include <QList>

// The catalogue's tags split by reader gender; both lists start empty.
class BookGenderTags
{
public:
    QList<BookTagPtr> femaleBookTags() const { return m_femaleBookTags; }
    void setFemaleBookTags(const QList<BookTagPtr> &tags) { m_femaleBookTags = tags; }
    QList<BookTagPtr> maleBookTags() const { return m_maleBookTags; }
    void setMaleBookTags(const QList<BookTagPtr> &tags) { m_maleBookTags = tags; }

private:
    QList<BookTagPtr> m_femaleBookTags;
    QList<BookTagPtr> m_maleBookTags;
};
