#pragma once

#include <TmwApi/Models/APIImageCover.h>
#include <TmwApi/Models/APIPagorinAuthor.h>
#include <TmwApi/Models/JSONObject.h>
#include <TmwCore/Models/BookTopic.h>

#include <QList>
#include <QString>

#include <memory>

// A book list, parsed in two independent stages: "_id" fills id, title,
// collector count and the cover address; "desc" (an empty text counts, null
// does not) fills the author, description, times, featured flag and entries.
// The entries are the whole list the reply gives, so a second detail parse
// replaces them (one without any keeps them). The cover and the author stay
// the same objects for its life.
class APIBookTopic final : public JSONObject, public BookTopic
{
public:
    APIBookTopic();

    static std::shared_ptr<APIBookTopic> create();
    static std::shared_ptr<APIBookTopic> create(const JSON &json);

    QString id() const override { return m_id; }
    void setId(const QString &id) { m_id = id; }
    QString title() const override { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    qint64 collectorCount() const override { return m_collectorCount; }
    void setCollectorCount(qint64 count) { m_collectorCount = count; }
    ImageCoverPtr cover() const override { return m_cover; }
    std::shared_ptr<APIImageCover> apiCover() const { return m_cover; }
    bool detailLoadedCompleted() const override { return m_detailLoadedCompleted; }
    void setDetailLoadedCompleted(bool loaded) { m_detailLoadedCompleted = loaded; }
    QString created() const override { return m_created; }
    void setCreated(const QString &created) { m_created = created; }
    QString updated() const override { return m_updated; }
    void setUpdated(const QString &updated) { m_updated = updated; }
    QString desc() const override { return m_desc; }
    void setDesc(const QString &desc) { m_desc = desc; }
    bool isDistillate() const override { return m_isDistillate; }
    void setIsDistillate(bool isDistillate) { m_isDistillate = isDistillate; }
    PagorinAuthorPtr author() const override { return m_author; }
    QList<TopicBookPtr> books() const override { return m_books; }
    void setBooks(const QList<TopicBookPtr> &books) { m_books = books; }

    // "BookTopic: [id=<id>, title:<title>, collectorCount:<n>, cover:<cover object>]"
    QString description() const;

protected:
    void fromJSONObject(bool force) override;

private:
    void parseList(const JSON &json);
    void parseDetail(const JSON &json);

    QString m_id;
    QString m_title;
    qint64 m_collectorCount = 0;
    std::shared_ptr<APIImageCover> m_cover;
    bool m_detailLoadedCompleted = false;
    QString m_created;
    QString m_updated;
    QString m_desc;
    bool m_isDistillate = false;
    APIPagorinAuthorPtr m_author;
    QList<TopicBookPtr> m_books;
};

using APIBookTopicPtr = std::shared_ptr<APIBookTopic>;
