#pragma once

#include <TmwCore/Platform/FramedView.h>
#include <TmwCore/QxViews/QxInitView.h>

#include <QRectF>

// A view that positions its subviews from its size in layoutSubviews().
//
// The frame is kept as a QRectF model (in the parent's top-left coordinates) and applied to
// the widget rounded. Every size change goes through setFrameSize()/setFrame(), which lay
// out synchronously: a hidden widget gets no resizeEvent until it is shown. resizeEvent()
// only catches sizes the window system sets (a top-level window resized by the user).
// Flagged children follow a size change first (Autoresizing), then layoutSubviews() runs.
class QxLayoutView : public QxInitView, public FramedView
{
    Q_OBJECT

public:
    explicit QxLayoutView(QWidget *parent = nullptr);
    ~QxLayoutView() override;

    QRectF frame() const override { return m_frame; }
    QSizeF frameSize() const { return m_frame.size(); }

    void setFrame(const QRectF &frame) override;
    void setFrameSize(const QSizeF &size);
    void setFrameOrigin(const QPointF &origin);

    // The change test setFrameSize() uses: true when width or height differ.
    virtual bool isFrameSizeChanged(const QSizeF &current, const QSizeF &newSize) const;

    // layoutSubviews() with the current size, unless it is exactly (0, 0).
    void relayoutSubviews();

protected:
    // Positions the subviews for `size`; empty here. Runs on every real size change,
    // (0, 0) included: overrides that cannot lay out a zero size test for it.
    virtual void layoutSubviews(const QSizeF &size);

    // Every change of the frame, origin or size, after it was applied.
    virtual void frameDidChange();

    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    // `apply`: false when the widget already has the frame (set by the window system).
    void changeFrame(const QRectF &frame, bool apply);

    QRectF m_frame;
};
