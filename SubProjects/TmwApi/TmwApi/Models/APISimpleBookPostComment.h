#pragma once

#include <TmwApi/Models/APIPagorinAuthor.h>
#include <TmwApi/Models/JSONObject.h>
#include <TmwCore/Models/SimpleBookPostComment.h>

#include <QString>

#include <memory>

// The comment that a comment answers ("replyTo"): "_id", "floor" and the
// author, re-parsed in place. An object or array without members changes
// nothing, so a comment that answers nobody keeps an empty reply target.
class APISimpleBookPostComment final : public JSONObject, public SimpleBookPostComment
{
public:
    APISimpleBookPostComment();

    static std::shared_ptr<APISimpleBookPostComment> create();
    static std::shared_ptr<APISimpleBookPostComment> create(const JSON &json);

    QString id() const override { return m_id; }
    void setId(const QString &id) { m_id = id; }
    qint64 floor() const override { return m_floor; }
    void setFloor(qint64 floor) { m_floor = floor; }
    PagorinAuthorPtr author() const override { return m_author; }
    APIPagorinAuthorPtr apiAuthor() const { return m_author; }
    // No id, or floor 0: the comment answers nobody.
    bool isEmpty() const override { return m_id.isEmpty() || m_floor == 0; }

protected:
    void fromJSONObject(bool force) override;

private:
    QString m_id;
    qint64 m_floor = 0;
    APIPagorinAuthorPtr m_author;
};

using APISimpleBookPostCommentPtr = std::shared_ptr<APISimpleBookPostComment>;
