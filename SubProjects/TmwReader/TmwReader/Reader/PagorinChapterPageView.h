#pragma once

#include <TmwCore/Platform/TextContainer.h>
#include <TmwCore/QxViews/QxLayoutView.h>

#include <QPointer>

#include <memory>

class NoReplyTextView;
class TextView;

// One spread of a chapter on screen: two read-only page views, each exactly the size
// of the page container it shows, on the bottom edge of the spread; the second is
// aligned to the right edge and taken out in single-page form (kept, and re-added
// as the same view). Pages draw their container of the chapter's one layout.
class PagorinChapterPageView final : public QxLayoutView
{
    Q_OBJECT

public:
    explicit PagorinChapterPageView(QWidget *parent = nullptr);
    ~PagorinChapterPageView() override;

    // Present once the view is initialised (made with create()/createTopLevel()).
    TextView *firstPageView() const;
    TextView *secondPageView() const;
    // The second page is not in the spread.
    bool singlePage() const;

    // A new page view showing the container (none: nothing), read-only, selectable,
    // transparent.
    NoReplyTextView *createTextView(const TextContainerPtr &container);
    void addSecondPageView();
    void removeSecondPageView();
    // Shows the first container, and the second or, without one, a single page; then
    // lays out again.
    void replaceLayoutTextViewContainers(const TextContainerPtr &first,
                                         const TextContainerPtr &second);
    // With a container, the view shows it; without one, nothing changes.
    void replaceTextViewContainer(TextView *view, const TextContainerPtr &container);

    // Page views destroyed so far plus 1: the number the next destruction logs.
    static qint64 deinitIndex();

protected:
    void initView() override;
    void layoutSubviews(const QSizeF &size) override;

private:
    void setViewFrame(QWidget *view, const QRectF &frame);

    QPointer<NoReplyTextView> m_firstPageView;
    QPointer<NoReplyTextView> m_secondPageView;
    // Owns the second page while it is out of the spread.
    std::unique_ptr<NoReplyTextView> m_detachedSecondPageView;
};
