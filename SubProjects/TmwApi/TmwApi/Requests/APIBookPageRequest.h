#pragma once

#include <QtGlobal>

// The paging part of the catalogue request records: start and page size
// (limit; count() is the same value under the name some requests send). Each
// field has a getter, a setter and a builder of the getter's name that returns
// the record, so calls chain: APIBookTagRequest().bookTag(tag).start(20).serial().
class APIBookPageRequest
{
public:
    virtual ~APIBookPageRequest() = default;

    qint64 start() const { return m_start; }
    virtual void setStart(qint64 start) { m_start = start; }
    qint64 limit() const { return m_limit; }
    virtual void setLimit(qint64 limit) { m_limit = limit; }
    qint64 count() const { return m_limit; }

    APIBookPageRequest &start(qint64 start)
    {
        setStart(start);
        return *this;
    }
    APIBookPageRequest &count(qint64 count)
    {
        setLimit(count);
        return *this;
    }
    APIBookPageRequest &limit(qint64 limit)
    {
        setLimit(limit);
        return *this;
    }

private:
    qint64 m_start = 0;
    qint64 m_limit = 20;
};

// The page builders again, returning the derived record Self, so a chain that
// starts with a page builder keeps the derived record's own builders.
template<class Self, class Base> class APIPageBuilders : public Base
{
public:
    using Base::count;
    using Base::limit;
    using Base::start;

    Self &start(qint64 start)
    {
        this->setStart(start);
        return self();
    }
    Self &count(qint64 count)
    {
        this->setLimit(count);
        return self();
    }
    Self &limit(qint64 limit)
    {
        this->setLimit(limit);
        return self();
    }

protected:
    Self &self() { return static_cast<Self &>(*this); }
};
