#pragma once

#include <TmwApi/Models/APIImageCover.h>
#include <TmwApi/Models/JSONObject.h>
#include <TmwCore/Models/BookCategory.h>

#include <QList>
#include <QString>

#include <memory>

// A ranking category: "_id", "title", "cover" (through API::imageURL(); a cover
// that is not text gives an empty address) and "collapse", all rewritten on
// every parse. The cover stays the same object; the books are set only by the
// category-books request.
class APIBookCategory final : public JSONObject, public BookCategory
{
public:
    APIBookCategory();

    static std::shared_ptr<APIBookCategory> create();
    static std::shared_ptr<APIBookCategory> create(const JSON &json);

    QString id() const override { return m_id; }
    void setId(const QString &id) { m_id = id; }
    QString title() const override { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    ImageCoverPtr cover() const override { return m_cover; }
    std::shared_ptr<APIImageCover> apiCover() const { return m_cover; }
    bool collapse() const { return m_collapse; }
    void setCollapse(bool collapse) { m_collapse = collapse; }
    QList<BookPtr> books() const override { return m_books; }
    void setBooks(const QList<BookPtr> &books) { m_books = books; }

    // "APIBookCategorise: [id=<id>, title:<title>, cover:<cover object>]"
    QString description() const;

protected:
    void fromJSONObject(bool force) override;

private:
    QString m_id;
    QString m_title;
    std::shared_ptr<APIImageCover> m_cover;
    bool m_collapse = false;
    QList<BookPtr> m_books;
};

using APIBookCategoryPtr = std::shared_ptr<APIBookCategory>;
