#pragma once

#include <TmwReader/Reader/PagorinChapterPageLayoutViewDelegate.h>

#include <TmwCore/Platform/WeakDelegate.h>
#include <TmwCore/QxViews/QxDelayLayoutView.h>

#include <memory>

// The page area of a chapter: tells its delegate every size it is given (at once and
// once more when resizing has settled). The page strip puts the spreads into it.
class PagorinChapterPageLayoutView final : public QxDelayLayoutView
{
    Q_OBJECT

public:
    explicit PagorinChapterPageLayoutView(QWidget *parent = nullptr);
    ~PagorinChapterPageLayoutView() override;

    PagorinChapterPageLayoutViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(const WeakDelegate<PagorinChapterPageLayoutViewDelegate> &delegate);

protected:
    void layoutDelaySubviews(const QSizeF &size) override;

private:
    WeakDelegate<PagorinChapterPageLayoutViewDelegate> m_delegate;
};
