#pragma once

#include <TmwCore/QxViews/QxWheelPhaseAdaptor.h>

#include <QPointer>
#include <QWidget>

// A plain view holding one document widget that it slides along one axis in answer to
// precise (touchpad) scroll gestures. It takes a gesture only at its beginning, with a
// non-zero delta along the axis, while the document is longer than the view, and keeps it
// until the gesture ends or a step cannot move the document. Every event it does not use is
// ignored, so Qt hands it on to the parent (an enclosing scroll view). The owner sizes the
// document; this view only moves its origin. New views scroll horizontally.
class QxInnerScrollView : public QWidget
{
    Q_OBJECT

public:
    explicit QxInnerScrollView(QWidget *parent = nullptr);
    ~QxInnerScrollView() override;

    // Absent until one is set. Setting one ends this view's hold on the current gesture;
    // the previous document is taken out, as qxReplaceSubview() says.
    QWidget *documentView() const { return m_documentView; }
    void setDocumentView(QWidget *document);

    bool verticalScroller() const { return m_verticalScroller; }
    void setVerticalScroller(bool vertical) { m_verticalScroller = vertical; }

    // Chaining builders.
    QxInnerScrollView *vertical();
    QxInnerScrollView *horizontal();
    QxInnerScrollView *documentView(QWidget *document);

    // Moves the document to (0, 0); nothing without a document.
    void scrollToBegining();

    // Whether the document is not longer than the view along the axis (false without one).
    virtual bool isDocumentInContentBounds() const;
    // Whether the event's delta along the axis is not zero.
    virtual bool canPerformance(const QWheelEvent *event) const;
    // One step; true when the document moved (false without a document or for a classic wheel).
    virtual bool moveDocumentView(const QWheelEvent *event);

    bool isScrolling() const { return m_scrolling; }

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    qreal axisDelta(const QWheelEvent *event) const;

    QPointer<QWidget> m_documentView;
    bool m_verticalScroller = false;
    bool m_scrolling = false;
    QxWheelPhaseAdaptor m_phases;
};
