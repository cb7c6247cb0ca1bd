#pragma once

#include <QSizeF>

// The smallest and largest extent of a control per axis. The largest finite float stands
// for unbounded; only the min/max constructor turns a non-positive maximum into it.
class QxControlSize
{
public:
    static constexpr qreal unbounded = 3.4028234663852886e38;

    QxControlSize() = default;
    explicit QxControlSize(const QSizeF &size);
    QxControlSize(const QSizeF &min, const QSizeF &max);

    QSizeF minSize() const { return m_minSize; }
    QSizeF maxSize() const { return m_maxSize; }

    bool isOutOfWidth(qreal width) const { return width > m_maxSize.width(); }
    bool isOutOfHeight(qreal height) const { return height > m_maxSize.height(); }
    bool isInWidth(qreal width) const;
    bool isInHeight(qreal height) const;
    bool isInSize(const QSizeF &size) const
    {
        return isInWidth(size.width()) && isInHeight(size.height());
    }
    // Each side capped at the maximum; the minimum is not applied.
    QSizeF maxControlSize(const QSizeF &size) const;

private:
    QSizeF m_minSize {0, 0};
    QSizeF m_maxSize {0, 0};
};
