#pragma once

#include <TmwApi/Models/JSONObject.h>
#include <TmwCore/Models/BookPostVote.h>

#include <QString>

#include <memory>

// One option of a vote post: "content", "count" and "id" (not "_id"), all
// rewritten on every parse.
class APIBookPostVote final : public JSONObject, public BookPostVote
{
public:
    APIBookPostVote() = default;

    static std::shared_ptr<APIBookPostVote> create();
    static std::shared_ptr<APIBookPostVote> create(const JSON &json);

    QString content() const override { return m_content; }
    void setContent(const QString &content) { m_content = content; }
    qint64 count() const override { return m_count; }
    void setCount(qint64 count) { m_count = count; }
    QString id() const override { return m_id; }
    void setId(const QString &id) { m_id = id; }

protected:
    void fromJSONObject(bool force) override;

private:
    QString m_content;
    qint64 m_count = 0;
    QString m_id;
};
