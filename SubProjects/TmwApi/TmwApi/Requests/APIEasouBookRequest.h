#pragma once

#include <QString>

// Which Easou book to ask for: the two parts (gid, nid) of its Easou id. A value;
// setters of the builder form chain: APIEasouBookRequest().gid(g).nid(n).
class APIEasouBookRequest
{
public:
    APIEasouBookRequest() = default;

    QString gid() const { return m_gid; }
    void setGid(const QString &gid) { m_gid = gid; }
    APIEasouBookRequest &gid(const QString &gid)
    {
        m_gid = gid;
        return *this;
    }
    QString nid() const { return m_nid; }
    void setNid(const QString &nid) { m_nid = nid; }
    APIEasouBookRequest &nid(const QString &nid)
    {
        m_nid = nid;
        return *this;
    }

private:
    QString m_gid;
    QString m_nid;
};
