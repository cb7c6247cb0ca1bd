#pragma once

#include <TmwDatabase/DBTable.h>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// A table whose model's changes (one per key, the last one wins) are kept in memory from
// the moment they are made until the file has them, and written by the kept writer (see
// DBTable::writeKeptChanges). Each change's failure is logged once, by the table, with the
// change's own cause. Everything here runs under the connection's lock.
template<typename Change> class KeepingTable : public DBTable
{
public:
    QList<KeptDescription> keptChanges() const override
    {
        const auto guard = db()->lock();
        QList<KeptDescription> changes;
        for (const QString &key : keptKeys(KeptKeys::All)) {
            const Kept &kept = *m_kept.constFind(key);
            changes.append({described(key, kept.change), kept.cause, yieldsToStored(key)});
        }
        return changes;
    }

protected:
    using DBTable::DBTable;

    // Keeps the change and runs the kept writer. A change that is kept again starts
    // unwritten; whether its failure was logged stays.
    void keepAndWrite(const QString &key, const Change &change)
    {
        const auto guard = db()->lock();
        Kept &kept = m_kept[key];
        kept.change = change;
        kept.cause.clear();
        kept.uncommitted = false;
        runKeptWriter();
    }
    // Lets go of the change under the key unwritten, its failure not logged.
    void forget(const QString &key) { m_kept.remove(key); }
    // Whether the change under the key is stored: not kept, or in a caller's transaction.
    bool isWritten(const QString &key) const
    {
        const auto kept = m_kept.constFind(key);
        return kept == m_kept.cend() || kept->uncommitted;
    }
    // The cause to log for the change under the key when it is not stored and its
    // failure is not in the log yet; each failure is logged once.
    std::optional<QString> failureToLog(const QString &key)
    {
        const auto kept = m_kept.find(key);
        if (kept == m_kept.end() || kept->uncommitted || std::exchange(kept->logged, true))
            return std::nullopt;
        return kept->cause.isEmpty() ? db()->lastError() : kept->cause;
    }
    // The change kept under the key, or absent.
    std::optional<Change> keptChange(const QString &key) const
    {
        const auto kept = m_kept.constFind(key);
        return kept == m_kept.cend() ? std::nullopt : std::optional<Change>(kept->change);
    }
    // Every change kept, in key order.
    QList<Change> keptList() const
    {
        QList<Change> changes;
        for (const QString &key : keptKeys(KeptKeys::All))
            changes.append(m_kept.constFind(key)->change);
        return changes;
    }

    // Writes one change; false when it fails (lastError() tells why).
    virtual bool writeChange(const QString &key, const Change &change) = 0;
    // The change is committed to the file; `logged`: its failure was in the log.
    virtual void committed(const QString &key, const Change &change, bool logged) = 0;
    // The change in the quit line's list of what is lost.
    virtual QString described(const QString &key, const Change &change) const = 0;
    // Whether the change under the key was never to replace what the file holds for it.
    virtual bool yieldsToStored(const QString & /*key*/) const { return false; }

private:
    struct Kept
    {
        Change change;
        QString cause; // why its last write failed
        bool logged = false; // its failure is in the log, so its write is logged too
        bool uncommitted = false; // written in a caller's transaction, which may roll back
    };

    QStringList keptKeys(KeptKeys which) const override
    {
        QStringList keys;
        for (auto it = m_kept.cbegin(); it != m_kept.cend(); ++it) {
            if (which == KeptKeys::All || !it->uncommitted)
                keys.append(it.key());
        }
        keys.sort();
        return keys;
    }
    bool writeKeptChange(const QString &key) override
    {
        // A copy: writing may let go of the change (nothing to write).
        const std::optional<Change> change = keptChange(key);
        return !change || writeChange(key, *change);
    }
    void keptWritten(const QString &key, bool committedToFile) override
    {
        const auto kept = m_kept.find(key);
        if (kept == m_kept.end())
            return;
        if (!committedToFile) {
            kept->uncommitted = true;
            return;
        }
        const Kept written = *kept;
        m_kept.erase(kept);
        committed(key, written.change, written.logged);
    }
    void keptFailed(const QString &key, const QString &cause) override
    {
        if (const auto kept = m_kept.find(key); kept != m_kept.end())
            kept->cause = cause;
    }

    QHash<QString, Kept> m_kept;
};
