#pragma once

#include <memory>

// What the post and comment layout holders share: a measured height (in
// points) and a weak reference to the post or comment they lay out, which owns
// them; the reference reads null once its owner is gone.
template<class Owner> class BookPostLayoutHolder
{
public:
    double height() const { return m_height; }
    void setHeight(double height) { m_height = height; }

protected:
    BookPostLayoutHolder(const std::weak_ptr<Owner> &owner, double height)
        : m_height(height)
        , m_owner(owner)
    { }

    std::shared_ptr<Owner> owner() const { return m_owner.lock(); }
    void setOwner(const std::weak_ptr<Owner> &owner) { m_owner = owner; }

private:
    double m_height;
    std::weak_ptr<Owner> m_owner;
};
