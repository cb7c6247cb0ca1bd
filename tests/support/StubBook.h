/*
 * A fixed Book for tests. The id and title come from the constructor, the shelf flag is the only
 * state that changes afterwards, and every other accessor returns an empty, zero, false or null
 * value.
 */
#pragma once

#include <TmwCore/Models/Book.h>

#include <memory>

namespace TmwTest {

// The least Book there is: an id, a title and the shelf flag. For tests of code
// that only passes books around.
class StubBook final : public Book
{
public:
    // The title defaults to empty; both strings are moved into the members.
    explicit StubBook(QString id, QString title = {})
        : m_id(std::move(id))
        , m_title(std::move(title))
    { }
    // Makes the book behind a std::shared_ptr, for code that takes books by shared pointer.
    static std::shared_ptr<StubBook> create(const QString &id, const QString &title = {})
    {
        return std::make_shared<StubBook>(id, title);
    }

    QString id() const override { return m_id; }
    QString title() const override { return m_title; }
    QString author() const override { return {}; }
    QString shortIntro() const override { return {}; }
    ImageCoverPtr cover() const override { return nullptr; }
    qint64 latelyFollower() const override { return 0; }
    float retentionRatio() const override { return 0; }
    QString site() const override { return {}; }
    qint64 banned() const override { return 0; }
    QString lastChapter() const override { return {}; }
    QString longIntro() const override { return {}; }
    QString cat() const override { return {}; }
    qint64 wordCount() const override { return 0; }
    qint64 postCount() const override { return 0; }
    QStringList tags() const override { return {}; }
    QStringList gender() const override { return {}; }
    QString updated() const override { return {}; }
    bool isSerial() const override { return false; }
    qint64 followerCount() const override { return 0; }
    qint64 serializeWordCount() const override { return 0; }
    // Reads back whatever setInShelf last stored, false at first, so a test can check that code
    // under test set or cleared the flag.
    bool inShelf() const override { return m_inShelf; }
    void setInShelf(bool inShelf) override { m_inShelf = inShelf; }
    // All three load flags stay false and there are never any recommendations, whatever was asked
    // before.
    bool infoLoaded() const override { return false; }
    bool detailLoaded() const override { return false; }
    bool recommendLoaded() const override { return false; }
    QList<BookPtr> recommendBooks() const override { return {}; }

private:
    QString m_id;
    QString m_title;
    bool m_inShelf = false;
};

} // namespace TmwTest
