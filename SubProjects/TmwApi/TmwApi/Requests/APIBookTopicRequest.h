#pragma once

#include <TmwApi/Requests/APIBookSortedRequest.h>

#include <QString>

// One page of book lists over a time window: "all" (the default), "today" or
// "last-seven-days".
class APIBookTopicRequest : public APISortedBuilders<APIBookTopicRequest>
{
public:
    QString duration() const { return m_duration; }
    virtual void setDuration(const QString &duration) { m_duration = duration; }

    APIBookTopicRequest &all() { return over(QStringLiteral("all")); }
    APIBookTopicRequest &today() { return over(QStringLiteral("today")); }
    APIBookTopicRequest &lastSevenDays() { return over(QStringLiteral("last-seven-days")); }

private:
    APIBookTopicRequest &over(const QString &duration)
    {
        setDuration(duration);
        return *this;
    }

    QString m_duration = QStringLiteral("all");
};
