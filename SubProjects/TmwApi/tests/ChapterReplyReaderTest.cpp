/*
 * Checks that the direct chapter-reply reader and the tree (JSON) path end in the same model text
 * and the same log lines for every reply kind. Each case builds its bytes from a kind's
 * well-formed reply. The kCases rows apply one transform to every kind in
 * ChapterReplyPaths::kKinds. The kKindCases rows give fixed bodies for one kind each.
 * expectSameOutcome runs fromTree and then fromReader on the same bytes, compares their models and
 * logs, and checks whether the reader took the bytes itself. The last test shows that valid
 * replies fill real fields, so equal results are not just two empty models.
 */
#include "support/ChapterReplyPaths.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QString>

#include <utility>

using ChapterReplyPaths::Kind;

namespace {

// One well-formed reply of each kind. Member order, escapes and extra members as
// the sites send them; "@" marks where a case inserts a member of the root object.
const char *validReply(Kind kind)
{
    // Each listed kind returns from its own case. A kind without a case falls through to the empty
    // return below.
    switch (kind) {
    case Kind::ZarazoList:
        return R"({@"ok":true,"mixToc":{"_id":"toc-1","chapters":[)"
               R"({"title":"Chapter 1 \"Lantern\"","link":"http:\/\/book.example\/1.html","unreadble":false},)"
               R"({"title":"\u7b2c2\u7ae0 Harbour","link":"http://book.example/2.html","unreadble":true,"x":[1,{"y":null}]}]}})";
    // The second entry has a fractional "sort" and an extra "time" member that the reader must
    // pass over.
    case Kind::EasouList:
        return R"({@"success":true,"items":[)"
               R"({"sort":1,"site":"lantern.example","chapter_name":"Lantern\tone","curl":"http://e.example/1"},)"
               R"({"sort":2.9,"site":"lantern.example","chapter_name":"Two","curl":"http://e.example/2","time":5}]})";
    // 9007199254740993 is 2^53 + 1, so a double cannot hold it exactly. The expected model below
    // keeps it digit for digit. "ext" is an object in the first entry and a plain string in the
    // second.
    case Kind::LeidianList:
        return R"({@"result":[{"index":3,"ext":{"src":"site-a","n":1},"title":"Lantern","src":"http://l.example/3"},)"
               R"({"index":9007199254740993,"ext":"plain","title":"Road","src":"http://l.example/4"}]})";
    // The book's "md" is the Sogou id that heads the model's text in ValidRepliesFillTheModels.
    case Kind::SogouList:
        return R"({@"book":{"md":"md-77","name":"Lantern"},"chapter":[)"
               R"({"name":"Lantern","url":"http://s.example/1","cmd":"c1"},{"name":"Road","url":"http://s.example/2","cmd":"c2"}]})";
    case Kind::ZarazoText:
        return R"({@"ok":true,"chapter":{"title":"Lantern","body":"Line one\nLine \"two\" \u00e9\ud83d\ude00"}})";
    case Kind::EasouText:
        return R"({@"success":true,"content":"Lantern text\r\nmore"})";
    case Kind::LeidianText:
        // The escaped backslash must reach the model as one backslash, as on the tree path.
        return R"({@"err":"OK","content":"Lantern \\ text"})";
    case Kind::SogouText:
        // Only the first block's text is expected. The second block is there to show it is not
        // read.
        return R"({@"content":[{"block":"Lantern block"},{"block":"ignored"}]})";
    }
    return "";
}

// A kind's reply with a root member inserted (or none).
QByteArray reply(Kind kind, const QByteArray &member = {})
{
    // Example: member "a":1 turns "{@"ok"…" into "{"a":1,"ok"…". An empty member removes the "@"
    // and leaves the reply as it is. replace swaps every "@", so a template may hold no other "@".
    return QByteArray(validReply(kind)).replace("@", member.isEmpty() ? member : member + ',');
}

// Example: depth 3 gives "deep":[[[]]]. Inside the root object the nesting is one level deeper.
QByteArray deepArray(int depth)
{
    return QByteArray("\"deep\":") + QByteArray(depth, '[') + QByteArray(depth, ']');
}

// How a case derives its bytes from a kind's valid reply, and whether the reader
// is expected to take it itself (false: it leaves it to the JSON path).
struct ReplyCase
{
    // Used in the failure trace together with the kind's name.
    const char *name;
    QByteArray (*bytes)(Kind kind);
    // Expected value of Outcome::direct from fromReader. It is not compared for the tree path.
    bool direct;
};

// Rows marked true are replies the reader must take itself. Rows marked false must be handed to
// the JSON path, and the model must still match. "truncated" drops the last 7 bytes, so closing
// brackets are lost. The three depth rows mark where the reader stops, where Qt stops, and where
// both stop.
const ReplyCase kCases[] = {
    {"valid", [](Kind k) { return reply(k); }, true},
    {"escaped key and duplicate member (the later one counts)",
     [](Kind k) { return reply(k, R"("o\u006b":false,"ok":true,"success":false,"success":true)"); },
     true},
    {"member of every kind",
     [](Kind k) { return reply(k, R"("m":[true,false,null,-0,1E+2,"\/"])"); }, true},
    {"number beyond qint64", [](Kind k) { return reply(k, R"("big":18446744073709551615)"); },
     true},
    {"nested 100 deep", [](Kind k) { return reply(k, deepArray(100)); }, true},
    {"truncated", [](Kind k) { return reply(k).chopped(7); }, false},
    {"empty body", [](Kind) { return QByteArray(); }, false},
    {"top-level array", [](Kind k) { return "[" + reply(k) + "]"; }, false},
    {"nested 300 deep (read by Qt alone)", [](Kind k) { return reply(k, deepArray(300)); }, false},
    {"nested 2000 deep (refused by both)", [](Kind k) { return reply(k, deepArray(2000)); }, false},
    {"bad UTF-8 in a text", [](Kind k) { return reply(k, "\"bad\":\"a\xff\xfe\""); }, false},
    {"UTF-8 surrogate", [](Kind k) { return reply(k, "\"bad\":\"\xed\xa0\x80\""); }, false},
    {"lone surrogate escape", [](Kind k) { return reply(k, R"("s":"\ud800")"); }, false},
    {"byte order mark", [](Kind k) { return "\xef\xbb\xbf" + reply(k); }, false},
    {"garbage after the object", [](Kind k) { return reply(k) + " x"; }, false},
    {"second value after the object", [](Kind k) { return reply(k) + "{}"; }, false},
    {"malformed array in an unread member", [](Kind k) { return reply(k, R"("junk":[1,,2])"); },
     false},
    {"malformed literal in an unread member", [](Kind k) { return reply(k, R"("junk":[nul])"); },
     false},
    {"number underflowing to zero", [](Kind k) { return reply(k, R"("tiny":1e-400)"); }, false},
    {"subnormal number", [](Kind k) { return reply(k, R"("tiny":5e-320)"); }, false},
    {"number overflowing", [](Kind k) { return reply(k, R"("huge":1e400)"); }, false},
    {"integer beyond 64 bits",
     [](Kind k) { return reply(k, R"("big":123456789012345678901234567890)"); }, false},
};

// Cases of one kind: the reply's own shape (wrong types, odd entries, failing tests).
struct KindCase
{
    // The kind whose reader and model this fixed body is fed to.
    Kind kind;
    const char *name;
    const char *bytes;
    // Same meaning as ReplyCase::direct.
    bool direct;
};

// Bodies probe each site's shape: wrong member types, entries found at the root instead of under
// mixToc, failing ok/success/err tests, and list entries that carry a text. When direct is false,
// the reader must defer to the JSON path.
const KindCase kKindCases[] = {
    {Kind::ZarazoList, "wrong member types",
     R"({"mixToc":{"chapters":[{"title":5,"link":null,"unreadble":"yes"},{"title":["t"],"link":{"a":1},"unreadble":1}]}})",
     true},
    {Kind::ZarazoList, "entries at the root", R"({"chapters":[{"title":"Root"}],"mixToc":null})",
     true},
    {Kind::ZarazoList, "mixToc without chapters wins over root",
     R"({"chapters":[{"title":"Root"}],"mixToc":"x"})", true},
    {Kind::ZarazoList, "chapters not an array", R"({"mixToc":{"chapters":{"title":"x"}}})", true},
    {Kind::ZarazoList, "failing ok", R"({"ok":false,"chapters":[{"title":"Root"}]})", false},
    {Kind::ZarazoList, "entry that is no object", R"({"chapters":[{"title":"a"},7,null]})", false},
    {Kind::ZarazoList, "entry carrying a text",
     R"({"chapters":[{"title":"a","chapter":{"body":"b"}}]})", false},
    {Kind::ZarazoList, "entry with a null text member",
     R"({"chapters":[{"title":"a","chapter":null}]})", true},
    {Kind::EasouList, "wrong member types",
     R"({"success":true,"items":[{"sort":"3","site":1,"chapter_name":true,"curl":[]},{"sort":-1e300}]})",
     true},
    {Kind::EasouList, "failing success", R"({"success":"true","items":[{"sort":1}]})", false},
    {Kind::EasouList, "entry carrying a text",
     R"({"success":true,"items":[{"sort":1,"content":"c"}]})", false},
    {Kind::LeidianList, "wrong member types",
     R"({"result":[{"index":2.5,"ext":{"src":3},"title":null,"src":false},{"index":true,"ext":[{"src":"x"}]}]})",
     true},
    {Kind::LeidianList, "duplicate ext", R"({"result":[{"ext":{"src":"a"},"ext":{"n":1}}]})", true},
    {Kind::SogouList, "wrong member types",
     R"({"book":{"md":7},"chapter":[{"name":1,"url":null,"cmd":{"a":"b"}}]})", true},
    {Kind::SogouList, "book not an object", R"({"book":"md","chapter":[]})", true},
    {Kind::ZarazoText, "chapter not an object", R"({"chapter":"text"})", true},
    {Kind::ZarazoText, "body of another kind", R"({"chapter":{"body":12}})", true},
    {Kind::ZarazoText, "no text", R"({"ok":true,"title":"x"})", false},
    {Kind::ZarazoText, "null chapter", R"({"chapter":null})", false},
    {Kind::ZarazoText, "failing ok", R"({"ok":false,"chapter":{"body":"b"}})", false},
    {Kind::EasouText, "content of another kind", R"({"success":true,"content":["x"]})", true},
    {Kind::EasouText, "failing success", R"({"content":"x"})", false},
    {Kind::LeidianText, "failing err", R"({"err":"NO","content":"x"})", false},
    {Kind::SogouText, "empty content", R"({"content":[]})", false},
    {Kind::SogouText, "content text", R"({"content":"x"})", false},
    {Kind::SogouText, "first block no object", R"({"content":["x",{"block":"y"}]})", true},
    {Kind::SogouText, "block of another kind", R"({"content":[{"block":null}]})", true},
};

// The tree path runs first and its log lines are kept. The same capture is cleared and then reused
// for the reader, so the second comparison sees only the reader's lines. Any difference in model
// or log fails, and so does a wrong direct flag.
void expectSameOutcome(Kind kind, const QByteArray &bytes, bool direct, const char *name)
{
    SCOPED_TRACE(testing::Message() << ChapterReplyPaths::kindName(kind) << ": " << name);
    // Keeps only message text in order, so log levels are not part of the comparison.
    const auto logged = [](const TmwTest::LogCapture &log) {
        QStringList lines;
        for (const TmwTest::CapturedLine &line : log.lines())
            lines << line.message;
        return lines;
    };
    TmwTest::LogCapture treeLog;
    const ChapterReplyPaths::Outcome tree = ChapterReplyPaths::fromTree(kind, bytes);
    const QStringList treeLines = logged(treeLog);
    treeLog.clear();
    const ChapterReplyPaths::Outcome read = ChapterReplyPaths::fromReader(kind, bytes);
    // Compared as std::string so that a mismatch prints as readable text.
    EXPECT_EQ(read.model.toStdString(), tree.model.toStdString());
    EXPECT_EQ(logged(treeLog), treeLines);
    EXPECT_EQ(read.direct, direct);
}

} // namespace

// Every reply kind through the common cases: the reader takes what it can read as
// Qt does, and the model ends the same either way.
TEST(ChapterReplyReader, CommonCasesEndAsThroughJSON)
{
    // Every kind meets every common case, 8 kinds by 22 cases, each traced by kind and case name.
    for (const Kind kind : ChapterReplyPaths::kKinds) {
        for (const ReplyCase &c : kCases)
            expectSameOutcome(kind, c.bytes(kind), c.direct, c.name);
    }
}

// Each fixed body goes only to its own kind.
TEST(ChapterReplyReader, SiteShapesEndAsThroughJSON)
{
    for (const KindCase &c : kKindCases)
        expectSameOutcome(c.kind, QByteArray(c.bytes), c.direct, c.name);
}

// The valid replies give the models their fields (not merely equal emptiness).
TEST(ChapterReplyReader, ValidRepliesFillTheModels)
{
    // Model fields are joined with "|" and entries with newlines. For ZarazoList the last field is
    // 0 or 1, following "unreadble". For LeidianList it is the index, then ext's "src", which is
    // empty when ext is a string. The ZarazoText title and link come from the entry the reply is
    // applied to, not from the reply.
    const std::pair<Kind, QString> cases[] = {
        {Kind::ZarazoList,
         QStringLiteral("Chapter 1 \"Lantern\"|http://book.example/1.html|-||0\n"
                        "第2章 Harbour|http://book.example/2.html|-||1")},
        {Kind::LeidianList,
         QStringLiteral("Lantern|http://l.example/3|-||3|site-a\n"
                        "Road|http://l.example/4|-||9007199254740993|")},
        {Kind::SogouList,
         QStringLiteral("md-77\nLantern|http://s.example/1|-||c1\nRoad|http://s.example/2|-||c2")},
        {Kind::ZarazoText,
         QStringLiteral("Entry title|http://book.example/entry.html|loaded|Line one\nLine "
                        "\"two\" é😀|0")},
    };
    // int(kind) is streamed so a failing row names its kind.
    for (const auto &[kind, model] : cases)
        EXPECT_EQ(ChapterReplyPaths::fromReader(kind, reply(kind)).model, model) << int(kind);
}
