#pragma once

#include <TmwCore/QxViews/QxLayoutView.h>

// A layout view that hears of a size change twice: at once (layoutSubviews() calls
// layoutDelaySubviews()) and once more on a later turn of the main queue, for the latest
// frame change only, when the size then is non-zero on both sides and differs from the
// size that delayed run handled last (originSize()).
//
// Subclasses that override initView() call QxDelayLayoutView::initView() first: it turns
// the delayed run on. A view made without create<T>() never runs it.
class QxDelayLayoutView : public QxLayoutView
{
    Q_OBJECT

public:
    explicit QxDelayLayoutView(QWidget *parent = nullptr);
    ~QxDelayLayoutView() override;

    // Number of frame changes seen.
    qint64 changeIndex() const { return m_changeIndex; }
    void setChangeIndex(qint64 index) { m_changeIndex = index; }

    // The size last handed to layoutDelaySubviews() by the delayed run.
    QSizeF originSize() const { return m_originSize; }
    void setOriginSize(const QSizeF &size) { m_originSize = size; }

protected:
    void initView() override;
    void layoutSubviews(const QSizeF &size) override;
    void frameDidChange() override;

    // The hook for the settled size; empty here.
    virtual void layoutDelaySubviews(const QSizeF &size);

    void changeFrameSizeDelay();
    void changeFrameSize(qint64 index);

private:
    qint64 m_changeIndex = 0;
    QSizeF m_originSize {0, 0};
    bool m_observesFrame = false;
};
