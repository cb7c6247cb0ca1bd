#pragma once

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

// A scroll area whose scroll bars float along its parent's right and bottom edges. Qt keeps
// a scroll area's bars inside it, so a floating bar is a separate QScrollBar made a child of
// the parent when this view enters one, kept in sync with the inner bar (which is hidden),
// and stretched over the parent's full height (vertical) or width (horizontal) whenever the
// view lays its bars out. With floating() false the inner bars are used as usual.
class QxFloatingScrollView : public QScrollArea
{
    Q_OBJECT

public:
    explicit QxFloatingScrollView(QWidget *parent = nullptr);
    ~QxFloatingScrollView() override;

    // Writing these only decides what the next parent change and tiling do.
    bool floating() const { return m_floating; }
    void setFloating(bool on) { m_floating = on; }
    bool hasVerticalScrollerControl() const { return m_verticalControl; }
    void setHasVerticalScrollerControl(bool on) { m_verticalControl = on; }
    bool hasHorizontalScrollerControl() const { return m_horizontalControl; }
    void setHasHorizontalScrollerControl(bool on) { m_horizontalControl = on; }

    // The bars moved into the parent; absent until the view entered a parent floating.
    QScrollBar *floatingVerticalScrollBar() const { return m_vertical; }
    QScrollBar *floatingHorizontalScrollBar() const { return m_horizontal; }

    // Places the floating bars along the parent's edges.
    virtual void tile();

    // Where a floating bar of the given thickness goes in a parent of `parentSize`.
    static QRectF verticalBarFrame(const QSizeF &parentSize, qreal thickness);
    static QRectF horizontalBarFrame(const QSizeF &parentSize, qreal thickness);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void moveScrollersToParent();
    QScrollBar *makeFloatingBar(Qt::Orientation orientation, QScrollBar *inner);

    bool m_floating = true;
    bool m_verticalControl = true;
    bool m_horizontalControl = false;
    QPointer<QScrollBar> m_vertical;
    QPointer<QScrollBar> m_horizontal;
    QPointer<QWidget> m_watchedParent;
};
