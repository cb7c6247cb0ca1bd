#pragma once

#include <TmwApi/Models/APIBookChapterList.h>
#include <TmwApi/Models/APISogouBookChapter.h>

#include <QString>

#include <memory>

// The Sogou site's table of contents: one chapter per element of "chapter",
// plus the book's Sogou id ("book"."md"), which the reader copies into its
// request record so later lists are asked for by id.
class APISogouBookChapterList final : public APIBookChapterList
{
public:
    APISogouBookChapterList() = default;

    static std::shared_ptr<APISogouBookChapterList> create();
    static std::shared_ptr<APISogouBookChapterList> create(const JSON &json);

    QString sourceBookId() const { return m_sourceBookId; }
    void setSourceBookId(const QString &sourceBookId) { m_sourceBookId = sourceBookId; }

protected:
    void fromJSONObject(bool force) override;

private:
    QString m_sourceBookId;
};
