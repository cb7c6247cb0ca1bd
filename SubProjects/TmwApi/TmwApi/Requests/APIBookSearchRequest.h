/*
 * Holds the text and mode of one book search; the builders route through the virtual setters, so
 * an overriding setter sees every change.
 */
#pragma once

#include <QString>

// A book search: fuzzy by default; accurate() searches one field ("title",
// the default, or "author") for the text.
class APIBookSearchRequest
{
public:
    virtual ~APIBookSearchRequest() = default;

    bool accurateSearch() const { return m_accurateSearch; }
    virtual void setAccurateSearch(bool accurate) { m_accurateSearch = accurate; }
    QString searchText() const { return m_searchText; }
    virtual void setSearchText(const QString &text) { m_searchText = text; }
    QString type() const { return m_type; }
    virtual void setType(const QString &type) { m_type = type; }

    // Keeps the current field, so accurate() alone searches by title unless author() ran before.
    APIBookSearchRequest &accurate()
    {
        setAccurateSearch(true);
        return *this;
    }
    APIBookSearchRequest &search(const QString &text)
    {
        setSearchText(text);
        return *this;
    }
    APIBookSearchRequest &text(const QString &text) { return search(text); }
    // author() and title() both switch accurate mode on as well as choosing the field; only
    // setAccurateSearch(false) turns it back off.
    APIBookSearchRequest &author() { return accurateBy(QStringLiteral("author")); }
    APIBookSearchRequest &title() { return accurateBy(QStringLiteral("title")); }

private:
    APIBookSearchRequest &accurateBy(const QString &type)
    {
        setAccurateSearch(true);
        setType(type);
        return *this;
    }

    bool m_accurateSearch = false;
    QString m_searchText;
    QString m_type = QStringLiteral("title");
};
