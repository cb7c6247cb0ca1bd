#pragma once

#include <QString>

#include <memory>

class ViewController;

// One page of a page list: its page and its two links. The forward link owns the next
// node, the back link is weak, so a chain is freed from its head.
class QxPageControllerNode final : public std::enable_shared_from_this<QxPageControllerNode>
{
public:
    explicit QxPageControllerNode(std::shared_ptr<ViewController> value);

    std::shared_ptr<QxPageControllerNode> previous() const { return m_previous.lock(); }
    void setPrevious(const std::shared_ptr<QxPageControllerNode> &node) { m_previous = node; }
    const std::shared_ptr<QxPageControllerNode> &next() const { return m_next; }
    void setNext(std::shared_ptr<QxPageControllerNode> node) { m_next = std::move(node); }

    // Links both ways: this node's back link, and `node`'s forward link to this node.
    void previousNode(const std::shared_ptr<QxPageControllerNode> &node);
    // Links both ways: this node's forward link, and `node`'s back link to this node.
    void nextNode(const std::shared_ptr<QxPageControllerNode> &node);

    const std::shared_ptr<ViewController> &value() const { return m_value; }
    void setValue(std::shared_ptr<ViewController> value) { m_value = std::move(value); }

    QString description() const;

private:
    std::weak_ptr<QxPageControllerNode> m_previous;
    std::shared_ptr<QxPageControllerNode> m_next;
    std::shared_ptr<ViewController> m_value;
};
