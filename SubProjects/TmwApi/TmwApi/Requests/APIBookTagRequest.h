/*
 * Collects the tag, the several-tags flag and the serial filter for one tag page; each builder
 * sets one field through its virtual setter and returns the record.
 */
#pragma once

#include <TmwApi/Requests/APIBookPageRequest.h>
#include <TmwCore/Models/BookTag.h>

#include <QString>

// One page of a tag's books: the tag, whether to ask the several-tags form,
// and the serial filter ("", "isSerial=true" or "isSerial=false").
class APIBookTagRequest : public APIPageBuilders<APIBookTagRequest, APIBookPageRequest>
{
public:
    bool byTags() const { return m_byTags; }
    virtual void setByTags(bool byTags) { m_byTags = byTags; }
    BookTagPtr tag() const { return m_tag; }
    virtual void setTag(const BookTagPtr &tag) { m_tag = tag; }
    QString serialString() const { return m_serialString; }
    virtual void setSerialString(const QString &serial) { m_serialString = serial; }

    APIBookTagRequest &bookTag(const BookTagPtr &tag)
    {
        setTag(tag);
        return *this;
    }
    // No builder clears the flag again; only setByTags(false) turns it off.
    APIBookTagRequest &tags()
    {
        setByTags(true);
        return *this;
    }
    // all() stores the same empty text a new record starts with, so it also resets a filter set
    // earlier.
    APIBookTagRequest &all() { return filtered(QString()); }
    APIBookTagRequest &serial() { return filtered(QStringLiteral("isSerial=true")); }
    APIBookTagRequest &unserial() { return filtered(QStringLiteral("isSerial=false")); }
    // 1 serial, 2 unserial, anything else all.
    APIBookTagRequest &fromSerialIndex(qint64 index)
    {
        // A choice list's first row, index 0, therefore gives all().
        return index == 1 ? serial() : index == 2 ? unserial() : all();
    }

private:
    APIBookTagRequest &filtered(const QString &serial)
    {
        setSerialString(serial);
        return *this;
    }

    bool m_byTags = false;
    BookTagPtr m_tag;
    QString m_serialString;
};
