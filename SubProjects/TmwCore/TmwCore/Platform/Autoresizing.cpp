/*
 * Stores each widget's autoresizing mask as a dynamic property and, when a parent's size changes,
 * moves and stretches its flagged direct children. resizeSubviews() takes the change from the old
 * size to the parent's current frame and splits it per axis through distribute(). follow()
 * attaches one event-filter object to a plain parent, which calls resizeSubviews() with the size
 * it last remembered.
 */
#include <TmwCore/Platform/Autoresizing.h>

#include <TmwCore/Platform/Geometry.h>

#include <QEvent>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace {

constexpr const char *MaskProperty = "tmwAutoresizingMask";
constexpr const char *FollowedProperty = "tmwAutoresizingFollowed";

// Moves `origin` and grows `length` by their shares of `delta` on one axis.
void distribute(qreal delta, bool leadingFlexible, bool lengthFlexible, bool trailingFlexible,
                qreal &origin, qreal &length)
{
    // Example: a delta of 30 with all three parts flexible gives 10 each; the origin moves by 10,
    // the length grows by 10, and the trailing margin takes the rest.
    const int parts = int(leadingFlexible) + int(lengthFlexible) + int(trailingFlexible);
    if (parts == 0 || delta == 0)
        return;
    const qreal share = delta / parts;
    if (leadingFlexible)
        origin += share;
    if (lengthFlexible)
        length += share;
}

// Remembers a plain parent's last size, since a pending resize event loses the old one.
class ResizeFollower final : public QObject
{
public:
    explicit ResizeFollower(QWidget *parent)
        : QObject(parent)
        , m_parent(parent)
        , m_size(parent->size())
    {
        parent->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only a real change of size counts; the remembered size is updated before the children
        // are resized.
        if (watched == m_parent && event->type() == QEvent::Resize && m_parent->size() != m_size) {
            const QSizeF oldSize(m_size);
            m_size = m_parent->size();
            Autoresizing::resizeSubviews(m_parent, oldSize);
        }
        return false;
    }

private:
    QPointer<QWidget> m_parent;
    QSize m_size;
};

} // namespace

Autoresizing::Mask Autoresizing::mask(const QWidget *widget)
{
    // A widget that was never given a mask has no such property, which reads as 0, i.e.
    // NotSizable.
    return Mask::fromInt(widget->property(MaskProperty).toInt());
}

void Autoresizing::setMask(QWidget *widget, Mask mask)
{
    widget->setProperty(MaskProperty, mask.toInt());
}

void Autoresizing::resizeSubviews(QWidget *parent, const QSizeF &oldSize)
{
    const QSizeF newSize = Geometry::frame(parent).size();
    const qreal dw = newSize.width() - oldSize.width();
    const qreal dh = newSize.height() - oldSize.height();
    if (dw == 0 && dh == 0)
        return;
    const auto children = parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        const Mask m = mask(child);
        // Top-level windows are skipped, since their geometry is not in the parent's coordinates.
        if (m == NotSizable || child->isWindow())
            continue;
        const QRectF frame = Geometry::frame(child);
        qreal x = frame.x(), width = frame.width();
        qreal y = frame.y(), height = frame.height();
        distribute(dw, m & MinXMargin, m & WidthSizable, m & MaxXMargin, x, width);
        distribute(dh, m & TopMargin, m & HeightSizable, m & BottomMargin, y, height);
        Geometry::setFrame(child, QRectF(x, y, width, height));
    }
}

void Autoresizing::follow(QWidget *parent)
{
    // The property marks a parent as followed, so a repeated follow() installs no second filter.
    if (parent->property(FollowedProperty).toBool())
        return;
    parent->setProperty(FollowedProperty, true);
    new ResizeFollower(parent); // owned by `parent`
}
