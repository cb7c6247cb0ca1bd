#pragma once

#include <TmwApi/Models/APIPagorinAuthor.h>
#include <TmwApi/Models/APISimpleBookPostComment.h>
#include <TmwApi/Models/JSONObject.h>
#include <TmwCore/Models/BookPostComment.h>
#include <TmwCore/Models/BookPostCommentWrapper.h>

#include <QString>

#include <memory>

// One comment of a post: "_id", "content", "created", "floor", "likeCount",
// with its author and reply target re-parsed in place on every parse. Its
// wrapper is made on first read and kept; it refers back to the comment weakly.
class APIBookPostComment final :
    public JSONObject,
    public BookPostComment,
    public std::enable_shared_from_this<APIBookPostComment>
{
public:
    APIBookPostComment();

    static std::shared_ptr<APIBookPostComment> create();
    static std::shared_ptr<APIBookPostComment> create(const JSON &json);

    QString id() const override { return m_id; }
    void setId(const QString &id) { m_id = id; }
    QString content() const override { return m_content; }
    void setContent(const QString &content) { m_content = content; }
    qint64 floor() const override { return m_floor; }
    void setFloor(qint64 floor) { m_floor = floor; }
    qint64 likeCount() const override { return m_likeCount; }
    void setLikeCount(qint64 likeCount) { m_likeCount = likeCount; }
    QString created() const override { return m_created; }
    void setCreated(const QString &created) { m_created = created; }
    PagorinAuthorPtr author() const override { return m_author; }
    SimpleBookPostCommentPtr replyTo() const override { return m_replyTo; }
    std::shared_ptr<BookPostCommentWrapper> wrapper() const override;
    // Drops the kept wrapper; the next wrapper() makes a new one.
    void resetWrapper() { m_wrapper.reset(); }

protected:
    void fromJSONObject(bool force) override;

private:
    QString m_id;
    QString m_content;
    qint64 m_floor = 0;
    qint64 m_likeCount = 0;
    QString m_created;
    APIPagorinAuthorPtr m_author;
    APISimpleBookPostCommentPtr m_replyTo;
    mutable std::shared_ptr<BookPostCommentWrapper> m_wrapper;
};

using APIBookPostCommentPtr = std::shared_ptr<APIBookPostComment>;
