#pragma once

#include <QObject>
#include <QPointer>

// A non-owning, guarded link to a delegate interface T implemented by a QObject: it
// reads as null once the object is destroyed, so a view never calls a dead controller.
template<typename T> class WeakDelegate final
{
public:
    WeakDelegate() = default;

    // `delegate` must be a QObject implementing T (or null).
    template<typename D> void set(D *delegate)
    {
        m_object = delegate;
        m_delegate = delegate;
    }

    T *get() const { return m_object ? m_delegate : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T *operator->() const { return get(); }

private:
    QPointer<QObject> m_object;
    T *m_delegate = nullptr;
};
