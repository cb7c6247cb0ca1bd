#pragma once

#include <QtGlobal>

#include <memory>
#include <optional>

// The stacking axis of a QxStackView.
enum class QxStackViewDirection : quint32 {
    QxStackViewVerticalDirection = 0,
    QxStackViewHorizontalDirection = 1,
};

// The edge a QxStackView's first cell sits at: top (vertical) or left (horizontal), or
// bottom or right.
enum class QxStackViewAlignment : quint32 {
    QxStackViewTopLeftAlignment = 0,
    QxStackViewButtomRightAlignment = 1,
};

std::optional<QxStackViewDirection> fromRawQxStackViewDirection(quint32 raw);
std::optional<QxStackViewAlignment> fromRawQxStackViewAlignment(quint32 raw);
inline size_t qHash(QxStackViewDirection value, size_t = 0)
{
    return size_t(value);
}
inline size_t qHash(QxStackViewAlignment value, size_t = 0)
{
    return size_t(value);
}

// One rule that turns an extent into a length: a fraction of it (proportional) or `value`
// pixels (absolute). Rules are shared, mutable objects: cells holding the same rule change
// together.
class QxStackViewLayout
{
public:
    QxStackViewLayout() = default;
    QxStackViewLayout(bool absolute, qreal value);
    virtual ~QxStackViewLayout();

    // A new proportional rule.
    static std::shared_ptr<QxStackViewLayout> layout(qreal value);
    static std::shared_ptr<QxStackViewLayout> layout(bool absolute, qreal value);

    bool absolute() const { return m_absolute; }
    void setAbsolute(bool absolute) { m_absolute = absolute; }
    qreal value() const { return m_value; }
    void setValue(qreal value) { m_value = value; }

    // Sets both and answers this rule, for chaining.
    QxStackViewLayout *setLayout(bool absolute, qreal value);

    // extent × value, or value pixels for an absolute rule.
    virtual qreal valueFor(qreal extent) const;

private:
    bool m_absolute = false;
    qreal m_value = 0;
};
