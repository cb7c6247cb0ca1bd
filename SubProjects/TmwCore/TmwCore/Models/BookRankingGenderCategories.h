/*
 * Holds the ranking categories in two separate lists, one per reader gender; each setter replaces
 * its whole list, and each getter returns a copy.
 */
#pragma once

#include <TmwCore/Models/BookCategory.h>

#include <QList>

// The ranking categories split by reader gender; both lists start empty.
class BookRankingGenderCategories
{
public:
    // Qt lists share their data until written, so this copy is cheap and edits to it never reach
    // the stored list.
    QList<BookCategoryPtr> femaleCategories() const { return m_femaleCategories; }
    void setFemaleCategories(const QList<BookCategoryPtr> &categories)
    {
        m_femaleCategories = categories;
    }
    QList<BookCategoryPtr> maleCategories() const { return m_maleCategories; }
    void setMaleCategories(const QList<BookCategoryPtr> &categories)
    {
        m_maleCategories = categories;
    }

private:
    QList<BookCategoryPtr> m_femaleCategories;
    QList<BookCategoryPtr> m_maleCategories;
};
