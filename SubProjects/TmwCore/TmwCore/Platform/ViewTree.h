#pragma once

#include <QRectF>

class QScrollArea;
class QWidget;

// Adding and removing subviews the way the toolkit's controllers expect: a view taken out
// of its parent is kept alive (its controller owns it), and one put back is shown again.
namespace ViewTree {

// Makes `child` a visible subview of `parent` (taking it out of any other parent first).
void addSubview(QWidget *parent, QWidget *child);

// Takes `child` out of its parent without deleting it; it becomes a hidden, parentless
// widget owned by whoever owns it (its controller).
void removeFromSuperview(QWidget *child);

// The scroll area whose document view `view` is, or null.
QScrollArea *enclosingScrollArea(const QWidget *view);

// Scrolls the enclosing scroll area so the view's origin is at its top-left corner.
void scrollToOrigin(const QWidget *view);

// Scrolls the enclosing scroll area as little as needed to show `rect` (in the view's
// coordinates).
void scrollRectToVisible(const QWidget *view, const QRectF &rect);

} // namespace ViewTree
