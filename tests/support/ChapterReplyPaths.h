#pragma once

#include <TmwApi/Models/APIChapterReplyReader.h>
#include <TmwApi/Models/APIEasouBookChapterList.h>
#include <TmwApi/Models/APILeidianBookChapterList.h>
#include <TmwApi/Models/APISogouBookChapterList.h>
#include <TmwApi/Models/APIZarazoBookChapterList.h>
#include <TmwApi/Models/JSON.h>
#include <TmwApi/Services/Impl/APIHttpService.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>

// The two ways a chapter reply reaches its model, side by side: through a Qt JSON
// tree (the model's own parse) and through the direct reader, falling back to the
// first when the reader declines, as the HTTP service does. Each gives the model's
// state as text, so that tests and the model fuzzer can hold them equal.
namespace ChapterReplyPaths {

enum class Kind {
    ZarazoList,
    EasouList,
    LeidianList,
    SogouList,
    ZarazoText,
    EasouText,
    LeidianText,
    SogouText,
};

constexpr std::array<Kind, 8> kKinds {Kind::ZarazoList,  Kind::EasouList,  Kind::LeidianList,
                                      Kind::SogouList,   Kind::ZarazoText, Kind::EasouText,
                                      Kind::LeidianText, Kind::SogouText};

inline const char *kindName(Kind kind)
{
    static const char *const names[] = {"ZarazoList", "EasouList", "LeidianList", "SogouList",
                                        "ZarazoText", "EasouText", "LeidianText", "SogouText"};
    return names[int(kind)];
}

// The replies' tests, as the service applies them to each kind.
inline APIChapterReplyReader::ReplyTest replyTest(Kind kind)
{
    switch (kind) {
    case Kind::ZarazoList:
    case Kind::ZarazoText:
        return APIHttpService::passesLenientOkTest;
    case Kind::EasouList:
    case Kind::EasouText:
        return [](const JSON &reply) { return reply[QStringLiteral("success")].boolValue(); };
    case Kind::LeidianText:
        return [](const JSON &reply) {
            return reply[QStringLiteral("err")].stringValue() == QLatin1String("OK");
        };
    case Kind::LeidianList:
    case Kind::SogouList:
    case Kind::SogouText:
        return nullptr;
    }
    return nullptr;
}

inline QString chapterText(const BookChapterPtr &chapter)
{
    QStringList fields {chapter->title(), chapter->url(),
                        chapter->contentLoaded() ? QStringLiteral("loaded") : QStringLiteral("-"),
                        chapter->content()};
    if (const auto zarazo = std::dynamic_pointer_cast<APIZarazoBookChapter>(chapter))
        fields << QString::number(zarazo->unreadble());
    if (const auto easou = std::dynamic_pointer_cast<APIEasouBookChapter>(chapter))
        fields << QString::number(easou->sort()) << easou->site();
    if (const auto leidian = std::dynamic_pointer_cast<APILeidianBookChapter>(chapter))
        fields << QString::number(leidian->index()) << leidian->site();
    if (const auto sogou = std::dynamic_pointer_cast<APISogouBookChapter>(chapter))
        fields << sogou->chapterId();
    return fields.join(QLatin1Char('|'));
}

inline QString listText(const APIBookChapterList &list)
{
    QStringList lines;
    if (const auto *sogou = dynamic_cast<const APISogouBookChapterList *>(&list))
        lines << sogou->sourceBookId();
    for (const BookChapterPtr &chapter : list.chapters())
        lines << chapterText(chapter);
    return lines.join(QLatin1Char('\n'));
}

// The model a reply leaves, by the JSON tree (fromTree) or the reader with the
// tree as fallback; `direct` tells whether the reader took the reply itself.
struct Outcome
{
    QString model;
    bool direct = false;
};

template<class List> Outcome listOutcome(Kind kind, QByteArray bytes, bool useReader)
{
    const auto list = List::create();
    Outcome outcome;
    outcome.direct = useReader && APIChapterReplyReader::readList(*list, bytes, replyTest(kind));
    if (!outcome.direct) {
        const JSON reply = JSON::parse(bytes);
        const APIChapterReplyReader::ReplyTest test = replyTest(kind);
        if (!test || test(reply))
            list->setJson(reply);
    }
    outcome.model = listText(*list);
    return outcome;
}

template<class Chapter> Outcome textOutcome(Kind kind, QByteArray bytes, bool useReader)
{
    // A chapter with an entry of its own, which a reply must not wipe.
    const auto chapter = Chapter::create();
    chapter->setTitle(QStringLiteral("Entry title"));
    chapter->setUrl(QStringLiteral("http://book.example/entry.html"));
    Outcome outcome;
    outcome.direct = useReader && APIChapterReplyReader::readText(*chapter, bytes, replyTest(kind));
    if (!outcome.direct) {
        const JSON reply = JSON::parse(bytes);
        const APIChapterReplyReader::ReplyTest test = replyTest(kind);
        if (!test || test(reply))
            chapter->applyReply(reply);
    }
    outcome.model = chapterText(chapter);
    return outcome;
}

inline Outcome outcome(Kind kind, const QByteArray &bytes, bool useReader)
{
    switch (kind) {
    case Kind::ZarazoList:
        return listOutcome<APIZarazoBookChapterList>(kind, bytes, useReader);
    case Kind::EasouList:
        return listOutcome<APIEasouBookChapterList>(kind, bytes, useReader);
    case Kind::LeidianList:
        return listOutcome<APILeidianBookChapterList>(kind, bytes, useReader);
    case Kind::SogouList:
        return listOutcome<APISogouBookChapterList>(kind, bytes, useReader);
    case Kind::ZarazoText:
        return textOutcome<APIZarazoBookChapter>(kind, bytes, useReader);
    case Kind::EasouText:
        return textOutcome<APIEasouBookChapter>(kind, bytes, useReader);
    case Kind::LeidianText:
        return textOutcome<APILeidianBookChapter>(kind, bytes, useReader);
    case Kind::SogouText:
        return textOutcome<APISogouBookChapter>(kind, bytes, useReader);
    }
    return {};
}

inline Outcome fromTree(Kind kind, const QByteArray &bytes)
{
    return outcome(kind, bytes, false);
}

inline Outcome fromReader(Kind kind, const QByteArray &bytes)
{
    return outcome(kind, bytes, true);
}

} // namespace ChapterReplyPaths
