#pragma once

#include <TmwCore/Models/Book.h>
#include <TmwCore/Models/BookChapter.h>

#include <QString>

#include <memory>
#include <optional>

class APIBook;
class APIBookCategory;
class APIBookChapter;
class APIBookPost;
class APIBookTag;
class APIBookTopic;
class APIService;
class BookCategory;
class BookPost;
class BookTag;
class BookTopic;

// Entry point of the book service client: the base URLs of the six hosts (read
// once from the environment, see README), the URL builders and the checked
// conversions of core models back to this library's classes. Static only.
class API final
{
public:
    API() = delete;

    // host + path, with nothing added, removed or escaped (callers escape what
    // they take from outside); "" for an empty or absent path, never the bare host.
    static QString apiHost(const QString &path);
    static QString easouHost(const QString &path);
    static QString leidianHost(const QString &path);
    static QString sogouHost(const QString &path);
    static QString chapterHost(const std::optional<QString> &path);
    static QString imageURL(const std::optional<QString> &path);
    static QString staticURL(const std::optional<QString> &path);

    // The same object as this library's class; null (and a warning) for a null
    // pointer or an object of another class.
    static std::shared_ptr<APIBook> book(const BookPtr &book);
    static std::shared_ptr<APIBookChapter> apiBookChapter(const BookChapterPtr &chapter);
    // The catalogue models handed back by callers (defined in APICatalogueCasts.cpp).
    static std::shared_ptr<APIBookPost> bookPost(const std::shared_ptr<BookPost> &post);
    static std::shared_ptr<APIBookTopic> bookTopic(const std::shared_ptr<BookTopic> &topic);
    static std::shared_ptr<APIBookTag> bookTag(const std::shared_ptr<BookTag> &tag);
    static std::shared_ptr<APIBookCategory>
    bookCategory(const std::shared_ptr<BookCategory> &category);

    // The process's one service, chosen at first use from API_X_LOCAL: the fixture
    // service for exactly "1", the HTTP service otherwise.
    static APIService &instance();
    // Puts a service in place of the chosen one (tests drive readers with a service
    // whose answers they control); null gives the chosen one back.
    static void setInstanceForTesting(std::shared_ptr<APIService> service);
    // Points all six hosts at one base URL (a loopback server in tests); the empty
    // text gives the configured hosts back.
    static void setHostsForTesting(const QString &base);

private:
    static QString HOST();
    static QString CHAPTER_HOST();
    static QString STATIC_HOST();
    static QString EASOU_HOST();
    static QString LEIDIAN_HOST();
    static QString SOGOU_HOST();
};
