/*
 * Keeps per-axis minimum and maximum extents and answers range checks against them, with both
 * bounds inclusive.
 */
#include <TmwCore/QxViews/QxControlSize.h>

#include <algorithm>

QxControlSize::QxControlSize(const QSizeF &size)
    : m_minSize(size)
    , m_maxSize(size)
{ }

// A maximum of 0 or less means no upper bound. For example, min (10,10) with max (0,50) leaves
// width unbounded and caps height at 50.
QxControlSize::QxControlSize(const QSizeF &min, const QSizeF &max)
    : m_minSize(min)
    , m_maxSize(max.width() > 0 ? max.width() : unbounded,
                max.height() > 0 ? max.height() : unbounded)
{ }

bool QxControlSize::isInWidth(qreal width) const
{
    return m_minSize.width() <= width && width <= m_maxSize.width();
}

bool QxControlSize::isInHeight(qreal height) const
{
    return m_minSize.height() <= height && height <= m_maxSize.height();
}

QSizeF QxControlSize::maxControlSize(const QSizeF &size) const
{
    return {std::min(size.width(), m_maxSize.width()), std::min(size.height(), m_maxSize.height())};
}
