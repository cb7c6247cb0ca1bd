#pragma once

#include <TmwApi/Models/APIImageCover.h>
#include <TmwApi/Models/JSONObject.h>
#include <TmwCore/Models/Book.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The book of the main service, filled in stages from its JSON: "_id" sets off
// the information stage, "longIntro" the detail stage and "recommendBooks" the
// recommendations. Stages that do not run leave their fields alone. Unlike
// other models it keeps the JSON it was last given (plus an always present
// "recommendBooks" member): that JSON is the book's stored form.
//
// Make books through APIBookFactory::JSONBook() so one object exists per id.
class APIBook final : public JSONObject, public Book
{
public:
    APIBook();

    // An empty book: no parse, every flag false, not entered in the book cache.
    static std::shared_ptr<APIBook> create();
    // A new book filled from the value; not entered in the book cache.
    static std::shared_ptr<APIBook> create(const JSON &json);

    QString id() const override { return m_id; }
    void setId(const QString &id) { m_id = id; }
    QString title() const override { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QString author() const override { return m_author; }
    void setAuthor(const QString &author) { m_author = author; }
    QString shortIntro() const override { return m_shortIntro; }
    void setShortIntro(const QString &shortIntro) { m_shortIntro = shortIntro; }
    // The same cover object for the book's whole life; parses change its url.
    ImageCoverPtr cover() const override { return m_cover; }
    std::shared_ptr<APIImageCover> apiCover() const { return m_cover; }
    qint64 latelyFollower() const override { return m_latelyFollower; }
    void setLatelyFollower(qint64 latelyFollower) { m_latelyFollower = latelyFollower; }
    float retentionRatio() const override { return m_retentionRatio; }
    void setRetentionRatio(float retentionRatio) { m_retentionRatio = retentionRatio; }
    QString site() const override { return m_site; }
    void setSite(const QString &site) { m_site = site; }
    qint64 banned() const override { return m_banned; }
    void setBanned(qint64 banned) { m_banned = banned; }
    QString lastChapter() const override { return m_lastChapter; }
    void setLastChapter(const QString &lastChapter) { m_lastChapter = lastChapter; }
    QString longIntro() const override { return m_longIntro; }
    void setLongIntro(const QString &longIntro) { m_longIntro = longIntro; }
    QString cat() const override { return m_cat; }
    void setCat(const QString &cat) { m_cat = cat; }
    qint64 wordCount() const override { return m_wordCount; }
    void setWordCount(qint64 wordCount) { m_wordCount = wordCount; }
    qint64 postCount() const override { return m_postCount; }
    void setPostCount(qint64 postCount) { m_postCount = postCount; }
    QStringList tags() const override { return m_tags; }
    void setTags(const QStringList &tags) { m_tags = tags; }
    QStringList gender() const override { return m_gender; }
    void setGender(const QStringList &gender) { m_gender = gender; }
    QString updated() const override { return m_updated; }
    void setUpdated(const QString &updated) { m_updated = updated; }
    bool isSerial() const override { return m_isSerial; }
    void setIsSerial(bool isSerial) { m_isSerial = isSerial; }
    qint64 followerCount() const override { return m_followerCount; }
    void setFollowerCount(qint64 followerCount) { m_followerCount = followerCount; }
    qint64 serializeWordCount() const override { return m_serializeWordCount; }
    void setSerializeWordCount(qint64 count) { m_serializeWordCount = count; }
    bool inShelf() const override { return m_inShelf; }
    void setInShelf(bool inShelf) override { m_inShelf = inShelf; }
    bool infoLoaded() const override { return m_infoLoaded; }
    void setInfoLoaded(bool infoLoaded) { m_infoLoaded = infoLoaded; }
    bool detailLoaded() const override { return m_detailLoaded; }
    void setDetailLoaded(bool detailLoaded) { m_detailLoaded = detailLoaded; }
    bool recommendLoaded() const override { return m_recommendLoaded; }
    void setRecommendLoaded(bool recommendLoaded) { m_recommendLoaded = recommendLoaded; }
    QList<BookPtr> recommendBooks() const override { return m_recommendBooks; }
    void setRecommendBooks(const QList<BookPtr> &books) { m_recommendBooks = books; }
    // Empties recommendBooks(); the loaded flag and the held JSON stay.
    void releaseLinkedBooks() override { m_recommendBooks.clear(); }

    std::optional<JSON> recommendBooksJSON() const { return m_recommendBooksJSON; }
    // Stores the value; a present value (null included) marks recommendations
    // loaded, rebuilds recommendBooks() through the book factory and copies the
    // array into the held JSON's "recommendBooks" (null when not an array).
    void setRecommendBooksJSON(const std::optional<JSON> &value);

protected:
    void fromJSONObject(bool force) override;
    bool holdJSONObject() const override { return true; }

private:
    void parseInfo(const JSON &json);
    void parseDetail(const JSON &json);

    QString m_id;
    QString m_title;
    QString m_author;
    QString m_shortIntro;
    std::shared_ptr<APIImageCover> m_cover;
    qint64 m_latelyFollower = 0;
    float m_retentionRatio = 0.0f;
    QString m_site;
    qint64 m_banned = 0;
    QString m_lastChapter;
    QString m_longIntro;
    QString m_cat;
    qint64 m_wordCount = 0;
    qint64 m_postCount = 0;
    QStringList m_tags;
    QStringList m_gender;
    QString m_updated;
    bool m_isSerial = false;
    qint64 m_followerCount = 0;
    qint64 m_serializeWordCount = 0;
    bool m_inShelf = false;
    bool m_infoLoaded = false;
    bool m_detailLoaded = false;
    bool m_recommendLoaded = false;
    QList<BookPtr> m_recommendBooks;
    std::optional<JSON> m_recommendBooksJSON;
};

using APIBookPtr = std::shared_ptr<APIBook>;
