#pragma once

#include <TmwApi/Models/APIBookSource.h>
#include <TmwCore/Models/SecondaryBookSource.h>

#include <memory>

// Another web site carrying the same book, as one element of the main service's
// summary table of contents: "_id" (also its sourceId), "source",
// "chaptersCount", "lastChapter", "updated", "link", "host", "name",
// "isCharge", "starting". bookId() and priority() are not read.
class APISecondaryBookSource final : public APIBookSource, public SecondaryBookSource
{
public:
    APISecondaryBookSource() = default;

    static std::shared_ptr<APISecondaryBookSource> create();
    static std::shared_ptr<APISecondaryBookSource> create(const JSON &json);

    QString name() const override { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString host() const override { return m_host; }
    void setHost(const QString &host) { m_host = host; }
    bool isCharge() const override { return m_isCharge; }
    void setIsCharge(bool isCharge) { m_isCharge = isCharge; }
    bool starting() const override { return m_starting; }
    void setStarting(bool starting) { m_starting = starting; }

protected:
    void fromJSONObject(bool force) override;

private:
    QString m_name;
    QString m_host;
    bool m_isCharge = false;
    bool m_starting = false;
};

using APISecondaryBookSourcePtr = std::shared_ptr<APISecondaryBookSource>;
