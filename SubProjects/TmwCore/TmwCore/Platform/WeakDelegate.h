#pragma once

#include <QObject>
#include <QPointer>

#include <type_traits>

// A non-owning, guarded link to a delegate interface T implemented by a QObject: it
// reads as null once the object is destroyed, so a view never calls a dead controller.
template<typename T> class WeakDelegate final
{
public:
    WeakDelegate() = default;

    // `delegate` must be a QObject implementing T (or null). Known only by its interface,
    // it is found as a QObject at run time; one that is not is refused (held as null).
    template<typename D> void set(D *delegate)
    {
        if constexpr (std::is_base_of_v<QObject, D>)
            m_object = delegate;
        else
            m_object = dynamic_cast<QObject *>(delegate);
        m_delegate = m_object ? delegate : nullptr;
    }

    T *get() const { return m_object ? m_delegate : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T *operator->() const { return get(); }

private:
    QPointer<QObject> m_object;
    T *m_delegate = nullptr;
};
