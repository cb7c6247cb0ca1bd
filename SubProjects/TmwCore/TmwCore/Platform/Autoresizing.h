#pragma once

#include <QFlags>
#include <QSizeF>

class QWidget;

// Per-widget autoresizing flags: when the parent's size changes, a flagged child is moved
// and stretched by the size delta, split evenly among its flexible parts on each axis.
//
// Each flag is one bit, x first (1, 2, 4), then y (8, 16, 32), so masks combine with |.
// A margin flag lets that margin grow and shrink: a child with TopMargin moves down with a
// growing parent; one with BottomMargin keeps its y.
//
// QxLayoutView applies the flags of its children inside its frame setters; a plain
// QWidget parent does so after follow().
class Autoresizing final
{
public:
    enum Flag {
        NotSizable = 0,
        MinXMargin = 1,
        WidthSizable = 2,
        MaxXMargin = 4,
        BottomMargin = 8,
        HeightSizable = 16,
        TopMargin = 32,
    };
    Q_DECLARE_FLAGS(Mask, Flag)

    static Mask mask(const QWidget *widget);
    static void setMask(QWidget *widget, Mask mask);

    // Moves and stretches the flagged children of `parent` for its change from `oldSize`
    // to its current frame size.
    static void resizeSubviews(QWidget *parent, const QSizeF &oldSize);

    // Makes a plain widget apply its children's flags whenever it is resized.
    static void follow(QWidget *parent);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Autoresizing::Mask)
