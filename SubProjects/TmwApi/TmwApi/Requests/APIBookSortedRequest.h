#pragma once

#include <TmwApi/Requests/APIBookPageRequest.h>

#include <QString>

// A paged record with a sort key: "updated" (the default), "created",
// "comment-count" or "collectorCount", the service's own spellings.
class APIBookSortedRequest : public APIPageBuilders<APIBookSortedRequest, APIBookPageRequest>
{
public:
    QString sort() const { return m_sort; }
    virtual void setSort(const QString &sort) { m_sort = sort; }

    APIBookSortedRequest &updated() { return sortedBy(QStringLiteral("updated")); }
    APIBookSortedRequest &created() { return sortedBy(QStringLiteral("created")); }
    APIBookSortedRequest &commentCount() { return sortedBy(QStringLiteral("comment-count")); }
    APIBookSortedRequest &collectorCount() { return sortedBy(QStringLiteral("collectorCount")); }

private:
    APIBookSortedRequest &sortedBy(const QString &sort)
    {
        setSort(sort);
        return *this;
    }

    QString m_sort = QStringLiteral("updated");
};

// The page and sort builders again, returning the derived record Self.
template<class Self> class APISortedBuilders : public APIPageBuilders<Self, APIBookSortedRequest>
{
public:
    Self &updated() { return then(APIBookSortedRequest::updated()); }
    Self &created() { return then(APIBookSortedRequest::created()); }
    Self &commentCount() { return then(APIBookSortedRequest::commentCount()); }
    Self &collectorCount() { return then(APIBookSortedRequest::collectorCount()); }

private:
    Self &then(APIBookSortedRequest &) { return this->self(); }
};
