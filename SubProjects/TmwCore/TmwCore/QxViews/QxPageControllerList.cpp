/*
 * Holds the pages as a chain behind a head node whose page is null. Forward links own the next
 * node and back links are weak, so cutting a forward link frees every node after it unless
 * something else holds them. Every query walks from the head, so count() and indexing cost one
 * step per node.
 */
#include <TmwCore/QxViews/QxPageControllerList.h>

#include <TmwCore/QxViews/QxPageControllerNode.h>
#include <TmwCore/Utils/Logger.h>

QxPageControllerList::QxPageControllerList()
    : m_rootNode(std::make_shared<QxPageControllerNode>(nullptr))
{ }

QxPageControllerList::~QxPageControllerList()
{
    // Unlink one node at a time so a long chain is not freed by deep recursion.
    removeAll();
}

int QxPageControllerList::count() const
{
    int counter = 0;
    for (auto node = m_rootNode->next(); node; node = node->next())
        ++counter;
    return counter;
}

QxPageControllerList::NodePtr QxPageControllerList::operator[](int index) const
{
    if (index < 0)
        return nullptr;
    auto node = m_rootNode->next();
    for (int i = 0; node && i < index; ++i)
        node = node->next();
    return node;
}

bool QxPageControllerList::contains(const QxPageControllerNode *node) const
{
    // The walk starts at the head itself, so the head counts as contained and can never be
    // appended.
    for (const QxPageControllerNode *it = m_rootNode.get(); it; it = it->next().get()) {
        if (it == node)
            return true;
    }
    return false;
}

bool QxPageControllerList::append(const NodePtr &node)
{
    if (!node)
        return false;
    // Each check walks the whole list, so appending a chain of k nodes to a list of n costs about
    // k times n steps.
    for (const QxPageControllerNode *it = node.get(); it; it = it->next().get()) {
        if (contains(it)) {
            TMW_LOG_WARNING("QxPageControllerList append: node already in the list, refused");
            return false;
        }
    }
    NodePtr last = m_rootNode;
    while (last->next())
        last = last->next();
    // previousNode() sets both links, so the last node now owns `node` and its followers come
    // along with it.
    node->previousNode(last);
    return true;
}

void QxPageControllerList::removeAll()
{
    removeAllAfter(m_rootNode);
}

QxPageControllerList::NodePtr QxPageControllerList::first() const
{
    return m_rootNode->next();
}

void QxPageControllerList::removeAllAtIndex(const NodePtr &node)
{
    if (!node)
        return;
    removeAllAfter(node);
    // The predecessor's forward link is cut so the list no longer reaches `node`; without it the
    // node would stay linked from the head.
    if (const auto previous = node->previous())
        previous->setNext(nullptr);
    node->setPrevious(nullptr);
    node->setNext(nullptr);
}

void QxPageControllerList::removeAllAfter(const NodePtr &node)
{
    if (!node)
        return;
    NodePtr it = node->next();
    node->setNext(nullptr);
    while (it) {
        NodePtr following = it->next();
        it->setPrevious(nullptr);
        it->setNext(nullptr);
        it = std::move(following);
    }
}

void QxPageControllerList::iterator(const std::function<bool(const NodePtr &)> &body) const
{
    for (auto node = m_rootNode->next(); node; node = node->next()) {
        if (body(node))
            return;
    }
}
