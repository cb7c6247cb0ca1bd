#pragma once

#include <TmwCore/Platform/ViewController.h>

// One cell of a QxWaterfallView. Subclasses supply the view and measure their content in
// viewHeightByWidth(), storing the height in viewHeight(); the base cell is 100 high.
class QxWaterfallCellController : public ViewController
{
    Q_OBJECT

public:
    static constexpr qreal DefaultViewHeight = 100;

    QxWaterfallCellController();
    ~QxWaterfallCellController() override;

    qreal viewHeight() const { return m_viewHeight; }
    void setViewHeight(qreal height) { m_viewHeight = height; }

    // Asked once per layout pass with the cell's width; stores the height in viewHeight()
    // (the view uses that, not the answer).
    virtual qreal viewHeightByWidth(qreal width);

private:
    qreal m_viewHeight = DefaultViewHeight;
};
