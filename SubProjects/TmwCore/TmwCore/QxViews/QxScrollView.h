#pragma once

#include <TmwCore/Platform/WeakDelegate.h>
#include <TmwCore/QxViews/QxScrollEdge.h>

#include <QScrollArea>

#include <memory>

class QxScrollView;

class QxScrollViewDelegate
{
public:
    virtual ~QxScrollViewDelegate() = default;
    virtual void scrollViewReachedEdge(QxScrollView *scrollView, QxScrollEdge edge) = 0;
};

// A scroll area that hands a wheel event on to its parent (ignores it) when the event would
// move the document beyond one of its ends, so an enclosing scrollable view can take the
// gesture over. The delegate is told the end first when that end's bit is set in edge().
// The document is widget(); its visible part ("clip bounds") is the viewport's rectangle at
// the scroll bars' values. Only the delta's sign and whether it is exactly 0 matter.
class QxScrollView : public QScrollArea
{
    Q_OBJECT

public:
    explicit QxScrollView(QWidget *parent = nullptr);
    ~QxScrollView() override;

    QxScrollViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(const WeakDelegate<QxScrollViewDelegate> &delegate) { m_delegate = delegate; }

    qint64 edge() const { return m_edge; }
    void setEdge(qint64 edge) { m_edge = edge; }
    bool isEdgeSupported(QxScrollEdge edge) const { return qxIsEdgeInMask(edge, m_edge); }

    bool scrollControl() const { return m_scrollControl; }
    void setScrollControl(bool on) { m_scrollControl = on; }
    bool verticalScrollControl() const { return m_verticalScrollControl; }
    void setVerticalScrollControl(bool on) { m_verticalScrollControl = on; }
    bool horizontalScrollControl() const { return m_horizontalScrollControl; }
    void setHorizontalScrollControl(bool on) { m_horizontalScrollControl = on; }

    // Switching a scroller also selects the axis the wheel handling tests: the one switched
    // last (switching one off selects the other).
    bool hasVerticalScroller() const;
    void setHasVerticalScroller(bool on);
    bool hasHorizontalScroller() const;
    void setHasHorizontalScroller(bool on);

    // The visible part of the document, in document coordinates.
    QRectF clipBounds() const;

    // Whether the document can still move for this delta; at an end the delegate may be told.
    virtual bool canVerticalScroll(qreal delta);
    virtual bool canHorizontalScroll(qreal delta);

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    bool reachedEdge(QxScrollEdge edge);

    WeakDelegate<QxScrollViewDelegate> m_delegate;
    qint64 m_edge = 0;
    bool m_scrollControl = true;
    bool m_verticalScrollControl = true;
    bool m_horizontalScrollControl = false;
};
