/*
 * Converts raw numbers to the stack enums and defines the rule that turns an extent into a length.
 */
#include <TmwCore/QxViews/QxStackViewLayout.h>

std::optional<QxStackViewDirection> fromRawQxStackViewDirection(quint32 raw)
{
    // Only 0 and 1 are named values; anything larger is absent.
    if (raw > 1)
        return std::nullopt;
    return QxStackViewDirection(raw);
}

std::optional<QxStackViewAlignment> fromRawQxStackViewAlignment(quint32 raw)
{
    if (raw > 1)
        return std::nullopt;
    return QxStackViewAlignment(raw);
}

QxStackViewLayout::QxStackViewLayout(bool absolute, qreal value)
    : m_absolute(absolute)
    , m_value(value)
{ }

QxStackViewLayout::~QxStackViewLayout() = default;

std::shared_ptr<QxStackViewLayout> QxStackViewLayout::layout(qreal value)
{
    // Proportional because a default rule is not absolute, so layout(0.5) gives half the extent.
    auto rule = std::make_shared<QxStackViewLayout>();
    rule->setValue(value);
    return rule;
}

std::shared_ptr<QxStackViewLayout> QxStackViewLayout::layout(bool absolute, qreal value)
{
    auto rule = std::make_shared<QxStackViewLayout>();
    rule->setLayout(absolute, value);
    return rule;
}

QxStackViewLayout *QxStackViewLayout::setLayout(bool absolute, qreal value)
{
    setAbsolute(absolute);
    setValue(value);
    return this;
}

qreal QxStackViewLayout::valueFor(qreal extent) const
{
    // Example: a proportional 0.5 of extent 300 gives 150; an absolute 0.5 gives 0.5 pixels.
    return m_absolute ? m_value : extent * m_value;
}
