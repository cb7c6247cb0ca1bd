#pragma once

#include <TmwApi/Models/JSON.h>

#include <QByteArray>

class APIBookChapter;
class APIEasouBookChapterList;
class APILeidianBookChapterList;
class APISogouBookChapterList;
class APIZarazoBookChapterList;

// Reads the two replies on the way to a book's first page, a table of contents and
// a chapter's text, from the reply bytes straight into the chapter models, without
// a Qt JSON tree. A read takes only a reply that Qt's parser and the models' own
// reading would take the same way: a well-formed JSON object that passes the reply
// test and, for a table of contents, whose entries are plain entries; for a text,
// that carries the site's text. Anything else (malformed bytes, a failing test, an
// entry carrying text, a reply without text, a number Qt refuses) answers false and
// leaves the model untouched, so the caller reads the bytes through JSON as before,
// with the same outcome and log lines.
namespace APIChapterReplyReader {

// The reply test, given the reply's members other than the chapter entries and the
// text (no test reads those); null: every reply passes.
using ReplyTest = bool (*)(const JSON &reply);

// The body is padded in place for the parser; its bytes stay as they are.
bool readList(APIZarazoBookChapterList &list, QByteArray &body, ReplyTest test);
bool readList(APIEasouBookChapterList &list, QByteArray &body, ReplyTest test);
bool readList(APILeidianBookChapterList &list, QByteArray &body, ReplyTest test);
bool readList(APISogouBookChapterList &list, QByteArray &body, ReplyTest test);
bool readText(APIBookChapter &chapter, QByteArray &body, ReplyTest test);

} // namespace APIChapterReplyReader
