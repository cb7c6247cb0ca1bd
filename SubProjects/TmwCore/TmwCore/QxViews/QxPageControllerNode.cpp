/*
 * Links page nodes both ways: each linking method sets this node's link and the matching opposite
 * link on the other node. previousNode() needs this node held by a shared_ptr, since
 * shared_from_this() requires it; a null argument only clears this node's own link.
 */
#include <TmwCore/QxViews/QxPageControllerNode.h>

#include <TmwCore/Platform/ViewController.h>

QxPageControllerNode::QxPageControllerNode(std::shared_ptr<ViewController> value)
    : m_value(std::move(value))
{ }

void QxPageControllerNode::previousNode(const std::shared_ptr<QxPageControllerNode> &node)
{
    m_previous = node;
    if (node)
        node->m_next = shared_from_this();
}

void QxPageControllerNode::nextNode(const std::shared_ptr<QxPageControllerNode> &node)
{
    m_next = node;
    if (node)
        node->m_previous = weak_from_this();
}

QString QxPageControllerNode::description() const
{
    if (!m_value)
        return QStringLiteral("node:nil");
    return QStringLiteral("node:%1(%2)")
        .arg(QString::fromLatin1(m_value->metaObject()->className()), m_value->objectName());
}
