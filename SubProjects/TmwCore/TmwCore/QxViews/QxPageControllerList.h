#pragma once

#include <functional>
#include <memory>

class QxPageControllerNode;

// The pages of a page controller: a doubly linked list behind a head node that holds no
// page. Positions are found by walking from the head; nothing is cached.
class QxPageControllerList final
{
public:
    using NodePtr = std::shared_ptr<QxPageControllerNode>;

    QxPageControllerList();
    ~QxPageControllerList();
    QxPageControllerList(const QxPageControllerList &) = delete;
    QxPageControllerList &operator=(const QxPageControllerList &) = delete;

    const NodePtr &rootNode() const { return m_rootNode; }
    void setRootNode(NodePtr node) { m_rootNode = std::move(node); }

    int count() const;
    // The page node at `index` (the first page is 0), or null out of range.
    NodePtr operator[](int index) const;
    // Links `node` after the last node; its followers come along. A node (or follower)
    // already in the list is refused, since linking it again would close a ring.
    bool append(const NodePtr &node);
    void removeAll();
    NodePtr first() const;
    // Cuts the list at `node`: it and every node after it leave the list.
    void removeAllAtIndex(const NodePtr &node);
    // Takes every node after `node` out of the list; `node` becomes the last.
    void removeAllAfter(const NodePtr &node);
    // Calls `body` with each page node in order until it answers true.
    void iterator(const std::function<bool(const NodePtr &)> &body) const;

private:
    bool contains(const QxPageControllerNode *node) const;

    NodePtr m_rootNode;
};
