#pragma once

#include <TmwReader/Reader/AttributedTextPagination.h>
#include <TmwReader/Reader/PagorinChapterPageLayoutViewDelegate.h>
#include <TmwReader/Reader/PagorinChapterViewManager.h>

#include <TmwReader/Manager/ReaderChapter.h>
#include <TmwReader/Source/BookSourceReader.h>

#include <TmwCore/Notifications/NotificationObserver.h>
#include <TmwCore/Platform/PageStrip.h>
#include <TmwCore/Platform/WeakDelegate.h>

#include <QMap>

class PagorinChapterViewController;
struct Notification;

// Shows one chapter of one source reader as a horizontally paged book, one spread at a
// time: asks the reader for the chapter, lays the loaded text out with the reading
// attributes into pages of the page area's size (one page per spread, or two side by
// side when the area is wide enough) and hands the page strip one spread controller
// per spread ("0", "1", ...). Made with create(); GUI thread only.
class PagorinChapterPageViewManager final :
    public PagorinChapterViewManager,
    public AttributedTextPaginationDelegate,
    public PagorinChapterPageLayoutViewDelegate,
    public PageStripDelegate,
    public std::enable_shared_from_this<PagorinChapterPageViewManager>
{
    struct ConstructionKey
    {
        explicit ConstructionKey() = default;
    };

public:
    static std::shared_ptr<PagorinChapterPageViewManager>
    create(const ReaderChapterPtr &readerChapter, const BookSourceReaderPtr &sourceReader);
    PagorinChapterPageViewManager(ConstructionKey, const ReaderChapterPtr &readerChapter,
                                  const BookSourceReaderPtr &sourceReader);
    ~PagorinChapterPageViewManager() override;
    PagorinChapterPageViewManager(const PagorinChapterPageViewManager &) = delete;
    PagorinChapterPageViewManager &operator=(const PagorinChapterPageViewManager &) = delete;

    PagorinChapterViewManagerDelegate *delegate() const override { return m_delegate.get(); }
    void setDelegate(const WeakDelegate<PagorinChapterViewManagerDelegate> &delegate) override;
    std::shared_ptr<PageStrip> pageController() const { return m_pageController; }
    AttributedTextPaginationPtr textPagination() const { return m_textPagination; }
    bool isSinglePage() const { return m_isSinglePage; }
    // A new value tells the delegate (with the spread on screen) before it is stored.
    void setIsSinglePage(bool isSinglePage);
    const QMap<QString, std::shared_ptr<PagorinChapterViewController>> &pageViewControllers() const
    {
        return m_pageViewControllers;
    }
    ReaderChapterPtr readerChapter() const { return m_readerChapter; }
    BookSourceReaderPtr sourceReader() const { return m_sourceReader.lock(); }

    std::shared_ptr<ViewController> viewController() const override;
    void loadReaderChapter(bool force = false) override;
    // "ChapterDidLoadedNotification": this chapter's text is there.
    void chapterDidLoaded(const Notification &notification);
    // Gives the chapter's text with the reading attributes to the pagination.
    void _chapterPaging();
    // The chapter's text with the reading attributes: "Arial" at 25 px, lines raised
    // by 20 px, the arrow cursor, first lines indented by 10 px, justified.
    static AttributedString chapterAttributedString(const QString &content);

    void chapterViewSizeChanged(const QSizeF &size) override;

    void layoutContainerSize(const QSizeF &size);
    void paginationFinished(const QList<TextContainerPtr> &containers);
    void paginationFinished(qint64 count, const QList<TextContainerPtr> &containers) override;
    void relayoutPagorinView(const QList<TextContainerPtr> &containers);
    // Every cached spread controller was last laid out in the current page mode with
    // these containers.
    bool spreadsLaidOutWith(const QList<TextContainerPtr> &containers) const;

    qint64 pageCount() const override;
    qint64 pageIndex() const override;
    bool isStartPage() const override;
    bool isEndPage() const override;
    void nextPage() override;
    void previousPage() override;
    void navigatePage(qint64 page, bool animate) override;
    bool isInPageBounds(qint64 page) const;

    void pageControllerDidEndLiveTransition(PageStrip &strip) override;
    QString identifierForObject(PageStrip &strip, const QVariant &object) override;
    std::shared_ptr<ViewController> viewControllerForIdentifier(PageStrip &strip,
                                                                const QString &identifier) override;
    void didTransitionToObject(PageStrip &strip, const QVariant &object) override;

    // Managers destroyed so far: the number the next destruction logs.
    static qint64 deinitIndex();

private:
    void init();
    void _pageControllerView();

    WeakDelegate<PagorinChapterViewManagerDelegate> m_delegate;
    std::shared_ptr<PageStrip> m_pageController;
    AttributedTextPaginationPtr m_textPagination;
    bool m_isSinglePage = false;
    QMap<QString, std::shared_ptr<PagorinChapterViewController>> m_pageViewControllers;
    ReaderChapterPtr m_readerChapter;
    std::weak_ptr<BookSourceReader> m_sourceReader;
    NotificationObserver m_observer;
};

using PagorinChapterPageViewManagerPtr = std::shared_ptr<PagorinChapterPageViewManager>;
