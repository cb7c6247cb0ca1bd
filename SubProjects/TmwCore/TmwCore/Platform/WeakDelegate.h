#pragma once

#include <QObject>
#include <QPointer>

#include <concepts>
#include <cstddef>
#include <memory>
#include <type_traits>

// The one non-owning link from a view or controller to its delegate, an implementation
// of interface T: it reads as null once the delegate is gone, so nothing calls a dead
// object. It tracks a QObject through a QPointer (set from a raw pointer) and a
// shared-owned object through its std::weak_ptr (set from a shared_ptr or weak_ptr), so
// every setDelegate() takes this one type whatever the delegate's owner. GUI thread only.
template<typename T> class WeakDelegate final
{
public:
    // What lock() returns: the delegate, kept alive while this lives when it is
    // shared-owned, so a call that makes its owner let go of it finishes safely. A QObject
    // delegate cannot be kept: then this reads null once that object is gone.
    class Strong final
    {
    public:
        T *get() const { return m_handle.get(); }
        explicit operator bool() const { return get() != nullptr; }
        T *operator->() const { return get(); }

    private:
        friend class WeakDelegate;
        Strong(const WeakDelegate &handle)
            : m_handle(handle)
            , m_keep(handle.m_shared.lock())
        { }

        WeakDelegate m_handle;
        std::shared_ptr<const void> m_keep;
    };

    WeakDelegate() = default;
    WeakDelegate(std::nullptr_t) { }
    // A QObject implementing T: one known only by its interface is found as a QObject at
    // run time; one that is not is refused (held as null), since nothing could tell when
    // it goes.
    template<typename D>
    requires std::convertible_to<D *, T *> WeakDelegate(D *delegate) { set(delegate); }
    template<typename D>
    requires std::convertible_to<D *, T *> WeakDelegate(const std::weak_ptr<D> &delegate)
    {
        if (const std::shared_ptr<D> strong = delegate.lock()) {
            m_shared = strong;
            m_delegate = strong.get();
        }
    }
    template<typename D>
    requires std::convertible_to<D *, T *> WeakDelegate(const std::shared_ptr<D> &delegate)
        : WeakDelegate(std::weak_ptr<D>(delegate))
    { }

    template<typename D> void set(D *delegate)
    {
        *this = WeakDelegate();
        if constexpr (std::is_base_of_v<QObject, D>)
            m_object = delegate;
        else
            m_object = dynamic_cast<QObject *>(delegate);
        m_delegate = m_object ? delegate : nullptr;
    }
    void reset() { *this = WeakDelegate(); }

    T *get() const
    {
        if (m_object)
            return m_delegate;
        return m_shared.expired() ? nullptr : m_delegate;
    }
    explicit operator bool() const { return get() != nullptr; }
    T *operator->() const { return get(); }
    // The delegate for one call: use it where the call may release the delegate's owner.
    Strong lock() const { return Strong(*this); }

private:
    QPointer<QObject> m_object;
    std::weak_ptr<const void> m_shared;
    T *m_delegate = nullptr;
};
