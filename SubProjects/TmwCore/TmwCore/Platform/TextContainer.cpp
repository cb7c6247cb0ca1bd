/*
 * Keeps a container's size non-negative and tells its layout manager when the size really changes;
 * attaching to a view is handed to the view's setTextContainer.
 */
#include <TmwCore/Platform/TextContainer.h>

#include <TmwCore/Platform/TextLayoutManager.h>
#include <TmwCore/Platform/TextView.h>

#include <algorithm>
#include <cmath>

std::shared_ptr<TextContainer> TextContainer::create(const QSizeF &size)
{
    return std::make_shared<TextContainer>(size);
}

TextContainer::TextContainer(const QSizeF &size)
    : m_size(clampedSize(size))
{ }

TextContainer::~TextContainer() = default;

QSizeF TextContainer::clampedSize(const QSizeF &size)
{
    // Example: (-3, NaN) becomes (0, 0), while (12.5, 40) stays as it is.
    const auto side = [](qreal value) { return std::isnan(value) ? 0.0 : std::max(0.0, value); };
    return {side(size.width()), side(size.height())};
}

void TextContainer::setSize(const QSizeF &size)
{
    const QSizeF clamped = clampedSize(size);
    // An unchanged size schedules no layout pass.
    if (clamped == m_size)
        return;
    m_size = clamped;
    if (const auto manager = layoutManager())
        manager->textContainerChangedGeometry(*this);
}

void TextContainer::setTextView(TextView *textView)
{
    // shared_from_this needs the container to be owned by a shared_ptr, as create() gives.
    if (textView)
        textView->setTextContainer(shared_from_this());
    else if (m_textView)
        m_textView->setTextContainer(nullptr);
}

TextView *TextContainer::textView() const
{
    return m_textView;
}
