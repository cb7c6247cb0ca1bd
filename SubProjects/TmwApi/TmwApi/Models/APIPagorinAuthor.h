#pragma once

#include <TmwApi/Models/APIImageCover.h>
#include <TmwApi/Models/JSONObject.h>
#include <TmwCore/Models/PagorinAuthor.h>

#include <QString>

#include <memory>

// The author object of a post, comment, reply target or book list. Every parse
// rewrites all fields ("_id", "nickname", "type", "lv" as the level, "gender",
// "created", "avatar" through API::imageURL()); the avatar stays the same
// object for the author's life, so holders see the new address.
class APIPagorinAuthor final : public JSONObject, public PagorinAuthor
{
public:
    APIPagorinAuthor();

    static std::shared_ptr<APIPagorinAuthor> create();
    static std::shared_ptr<APIPagorinAuthor> create(const JSON &json);

    QString id() const override { return m_id; }
    void setId(const QString &id) { m_id = id; }
    ImageCoverPtr avatar() const override { return m_avatar; }
    std::shared_ptr<APIImageCover> apiAvatar() const { return m_avatar; }
    QString nickname() const override { return m_nickname; }
    void setNickname(const QString &nickname) { m_nickname = nickname; }
    QString type() const override { return m_type; }
    void setType(const QString &type) { m_type = type; }
    qint64 level() const override { return m_level; }
    void setLevel(qint64 level) { m_level = level; }
    QString gender() const override { return m_gender; }
    void setGender(const QString &gender) { m_gender = gender; }
    QString created() const override { return m_created; }
    void setCreated(const QString &created) { m_created = created; }

protected:
    void fromJSONObject(bool force) override;

private:
    QString m_id;
    std::shared_ptr<APIImageCover> m_avatar;
    QString m_nickname;
    QString m_type;
    qint64 m_level = 0;
    QString m_gender;
    QString m_created;
};

using APIPagorinAuthorPtr = std::shared_ptr<APIPagorinAuthor>;
