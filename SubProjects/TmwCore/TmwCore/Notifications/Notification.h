#pragma once

#include <QHash>
#include <QString>

#include <any>

// Extra data travelling with a notification, by key. Values are held as std::any, so
// a shared object travels as its std::shared_ptr (readers must ask for exactly the
// type the poster stored, e.g. std::shared_ptr<ReaderChapter> under "chapter").
using NotificationUserInfo = QHash<QString, std::any>;

// One posted notification as observers receive it. The sender is an identity only
// (compared by address, never dereferenced by the centre).
struct Notification
{
    QString name;
    const void *sender = nullptr;
    NotificationUserInfo userInfo;

    bool has(const QString &key) const { return userInfo.contains(key); }

    // The value under `key` when it holds a T; otherwise T{} (a null shared_ptr for
    // objects).
    template<typename T> T value(const QString &key) const
    {
        const auto it = userInfo.constFind(key);
        if (it == userInfo.constEnd())
            return T {};
        if (const T *stored = std::any_cast<T>(&it.value()))
            return *stored;
        return T {};
    }
};
