#pragma once

#include <memory>
#include <vector>

// The entries of a list of weak references that are still alive, held for the caller:
// for lists that only point at objects someone else owns.
template<typename T>
std::vector<std::shared_ptr<T>> lockAll(const std::vector<std::weak_ptr<T>> &list)
{
    std::vector<std::shared_ptr<T>> alive;
    alive.reserve(list.size());
    for (const std::weak_ptr<T> &entry : list) {
        if (std::shared_ptr<T> held = entry.lock())
            alive.push_back(std::move(held));
    }
    return alive;
}
