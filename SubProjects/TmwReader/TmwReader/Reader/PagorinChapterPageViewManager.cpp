/*
 * Drives the paged display of one chapter: create() builds the manager, then init() wires the
 * pagination, the page strip with its size-reporting layout view and the chapter-loaded observer,
 * each through a weak reference to the manager. A size from the layout view picks single or double
 * pages and sizes the pagination's containers. The pagination's finished report grows or trims the
 * strip's list of spread identifiers and lays out the cached spread controllers again. The strip
 * asks for one controller per identifier, made once and kept in m_pageViewControllers; navigation
 * clamps to the spread count.
 */
#include <TmwReader/Reader/PagorinChapterPageViewManager.h>

#include <TmwReader/Manager/ReaderNotifications.h>
#include <TmwReader/Reader/PagorinChapterPageLayoutView.h>
#include <TmwReader/Reader/PagorinChapterViewController.h>

#include <TmwCore/QxViews/QxChain.h>
#include <TmwCore/Services/PagorinPreferences.h>
#include <TmwCore/Utils/DeinitCounter.h>
#include <TmwCore/Utils/Logger.h>

#include <cmath>

namespace {

constinit DeinitCounter deinits("PagorinChapterPageViewManager", DeinitCounter::Separator::Equals);

} // namespace

std::shared_ptr<PagorinChapterPageViewManager>
PagorinChapterPageViewManager::create(const ReaderChapterPtr &readerChapter,
                                      const BookSourceReaderPtr &sourceReader)
{
    // init() runs only after make_shared, because weak_from_this() is empty inside the
    // constructor; the private ConstructionKey keeps other callers on create().
    auto manager = std::make_shared<PagorinChapterPageViewManager>(ConstructionKey {},
                                                                   readerChapter, sourceReader);
    manager->init();
    return manager;
}

PagorinChapterPageViewManager::PagorinChapterPageViewManager(
    ConstructionKey, const ReaderChapterPtr &readerChapter, const BookSourceReaderPtr &sourceReader)
    : m_readerChapter(readerChapter)
    , m_sourceReader(sourceReader)
{ }

void PagorinChapterPageViewManager::init()
{
    m_textPagination = AttributedTextPagination::create();
    m_textPagination->setDelegate(weak_from_this());
    m_pageController = std::make_shared<PageStrip>();
    _pageControllerView();
    m_pageController->setDelegate(weak_from_this());
    const std::weak_ptr<PagorinChapterPageViewManager> weakSelf = weak_from_this();
    // The lambda holds weakSelf rather than this, so a notification after the manager is gone
    // finds the lock empty and does nothing.
    m_observer.observe(ChapterDidLoadedNotification, [weakSelf](const Notification &notification) {
        if (const auto self = weakSelf.lock())
            self->chapterDidLoaded(notification);
    });
}

void PagorinChapterPageViewManager::_pageControllerView()
{
    // Its size reports come back to chapterViewSizeChanged through the weak delegate set below;
    // the view is then moved into the strip.
    auto layoutView = QxInitView::createTopLevel<PagorinChapterPageLayoutView>();
    Qx::autoresizingMaskSize(layoutView.get());
    layoutView->setDelegate(weak_from_this());
    m_pageController->setView(std::move(layoutView));
}

PagorinChapterPageViewManager::~PagorinChapterPageViewManager()
{
    TMW_LOG_DEINIT(deinits);
    // Observing stops first, then each cached spread controller is released from the chapter.
    m_observer.removeAll();
    for (const auto &controller : std::as_const(m_pageViewControllers))
        controller->releaseChapter();
}

qint64 PagorinChapterPageViewManager::deinitIndex()
{
    return deinits.value();
}

void PagorinChapterPageViewManager::setDelegate(
    const WeakDelegate<PagorinChapterViewManagerDelegate> &delegate)
{
    m_delegate = delegate;
}

void PagorinChapterPageViewManager::setIsSinglePage(bool isSinglePage)
{
    if (isSinglePage == m_isSinglePage)
        return;
    // The delegate hears the new mode while m_isSinglePage still holds the old one; an unchanged
    // value returns above without telling it.
    if (const auto delegate = m_delegate.lock())
        delegate->chapterPageIndexChanged(isSinglePage, pageIndex());
    m_isSinglePage = isSinglePage;
}

std::shared_ptr<ViewController> PagorinChapterPageViewManager::viewController() const
{
    return m_pageController;
}

void PagorinChapterPageViewManager::loadReaderChapter(bool force)
{
    if (logger().isDebugEnabled())
        TMW_LOG_DEBUG(QStringLiteral("loadReaderChapter:") + m_readerChapter->description());
    // A forced reload first goes back to spread 0, animated; with no spreads there is nothing to
    // move.
    if (force && !m_pageController->arrangedObjects().isEmpty())
        navigatePage(0, true);
    // The source reader is held weakly; if it is gone the load request is dropped.
    if (const auto reader = m_sourceReader.lock())
        reader->loadReaderChapter(m_readerChapter, force);
}

void PagorinChapterPageViewManager::chapterDidLoaded(const Notification &notification)
{
    const auto chapter = notification.value<ReaderChapterPtr>(PagorinManagerChapterKey);
    // Notifications about any other chapter are ignored.
    if (!m_readerChapter->equals(chapter.get()))
        return;
    if (logger().isDebugEnabled())
        TMW_LOG_DEBUG(QStringLiteral("readerChapterLoaded:") + chapter->description());
    _chapterPaging();
}

AttributedString PagorinChapterPageViewManager::chapterAttributedString(const QString &content)
{
    QTextBlockFormat paragraphStyle;
    paragraphStyle.setTextIndent(10);
    paragraphStyle.setAlignment(Qt::AlignJustify);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(25);
    QTextCharFormat attributes;
    attributes.setFont(font);
    attributes.setProperty(AttributedString::BaselineOffset, 20.0);
    attributes.setProperty(AttributedString::CursorShape, int(Qt::ArrowCursor));
    return AttributedString(content, attributes, paragraphStyle);
}

void PagorinChapterPageViewManager::_chapterPaging()
{
    // The whole content is laid out anew; the pagination reports back through
    // paginationFinished(count, containers).
    m_textPagination->attributeString(chapterAttributedString(m_readerChapter->content()));
}

void PagorinChapterPageViewManager::chapterViewSizeChanged(const QSizeF &size)
{
    PagorinPreferences &preferences = PagorinPreferences::instance();
    // Only with auto layout does the width pick the mode, otherwise the stored mode stays; with a
    // maximum of 800 an area 700 wide gives a single page.
    if (preferences.autoLayoutPageSupported())
        setIsSinglePage(size.width() < qreal(preferences.singlePageMaxWidth()));
    // Two pages share the width minus the gap: an area 1000 wide with a gap of 40 gives pages 480
    // wide.
    const qreal pageWidth = m_isSinglePage
        ? size.width()
        : (size.width() - qreal(preferences.pageSpaceWidth())) * 0.5;
    layoutContainerSize({pageWidth, size.height()});
}

void PagorinChapterPageViewManager::layoutContainerSize(const QSizeF &size)
{
    // Existing containers are only resized here; no spread count is reported from this path.
    if (!m_textPagination->textContainers().isEmpty()) {
        m_textPagination->setContainerSize(size);
        return;
    }
    // First sizing: one empty container per page of the first spread, two in double mode.
    QList<TextContainerPtr> containers {TextContainer::create(size)};
    if (!m_isSinglePage)
        containers.append(TextContainer::create(size));
    m_textPagination->addTextContainers(containers);
    // Spread "0" before any text is laid out.
    paginationFinished(containers);
}

void PagorinChapterPageViewManager::paginationFinished(const QList<TextContainerPtr> &containers)
{
    // Every container given counts as holding text.
    paginationFinished(containers.size(), containers);
}

void PagorinChapterPageViewManager::paginationFinished(qint64 count,
                                                       const QList<TextContainerPtr> &containers)
{
    const QString message
        = QStringLiteral("paginationFinished:%1 - %2").arg(count).arg(containers.size());
    TMW_LOG_DEBUG(message);
    const qint64 current = m_pageController->arrangedObjects().size();
    // Pages to spreads: 5 pages in double mode give ceil(2.5) = 3 spreads, in single mode 5.
    const qint64 spreads = m_isSinglePage ? count : qint64(std::ceil(float(count) * 0.5f));
    if (spreads == current) {
        // The count alone misses a switch between one and two pages that keeps it, and
        // containers added to the chain: a spread laid out before shows the wrong pages.
        if (!spreadsLaidOutWith(containers))
            relayoutPagorinView(containers);
        return;
    }
    if (current < spreads) {
        // Identifiers are spread indexes as strings, appended one per setArrangedObjects call;
        // going from 1 to 3 spreads adds "1", then "2".
        for (qint64 i = current; i < spreads; ++i) {
            QVariantList objects = m_pageController->arrangedObjects();
            objects.append(QString::number(i));
            m_pageController->setArrangedObjects(objects);
        }
    } else {
        // With fewer spreads the list is cut to its first spreads entries; the map of cached
        // controllers is left as it is.
        m_pageController->setArrangedObjects(m_pageController->arrangedObjects().mid(0, spreads));
    }
    // navigatePage clamps to the last index, so a selection past the new end jumps there without
    // animation.
    if (pageIndex() >= spreads)
        navigatePage(spreads, false);
    relayoutPagorinView(containers);
}

void PagorinChapterPageViewManager::relayoutPagorinView(const QList<TextContainerPtr> &containers)
{
    const QWidget *view = m_pageController->view();
    // A view still 0 by 0 has not been sized yet, so the relayout is skipped.
    if (view->width() == 0 && view->height() == 0)
        return;
    for (const auto &controller : std::as_const(m_pageViewControllers))
        controller->layoutPageView(m_isSinglePage, containers);
}

bool PagorinChapterPageViewManager::spreadsLaidOutWith(
    const QList<TextContainerPtr> &containers) const
{
    // With no cached controllers this holds at once.
    for (const auto &controller : std::as_const(m_pageViewControllers)) {
        if (!controller->isLaidOutWith(m_isSinglePage, containers))
            return false;
    }
    return true;
}

qint64 PagorinChapterPageViewManager::pageCount() const
{
    // Counts spreads, not pages: in double mode each spread shows two containers.
    return m_pageController->arrangedObjects().size();
}

qint64 PagorinChapterPageViewManager::pageIndex() const
{
    return m_pageController->selectedIndex();
}

bool PagorinChapterPageViewManager::isStartPage() const
{
    return pageIndex() <= 0;
}

bool PagorinChapterPageViewManager::isEndPage() const
{
    // With no spreads this is -1, so an index of -1 or 0 is both start and end.
    return pageIndex() >= pageCount() - 1;
}

void PagorinChapterPageViewManager::nextPage()
{
    if (!isEndPage())
        navigatePage(pageIndex() + 1, true);
}

void PagorinChapterPageViewManager::previousPage()
{
    if (!isStartPage())
        navigatePage(pageIndex() - 1, true);
}

void PagorinChapterPageViewManager::navigatePage(qint64 page, bool animate)
{
    // Clamps into 0 to pageCount - 1: with 4 spreads, 7 becomes 3 and -2 becomes 0.
    const qint64 target = page <= 0 ? 0 : page < pageCount() ? page : pageCount() - 1;
    // Without spreads the target is -1 (or 0 = the current index): nothing to show.
    if (target == pageIndex() || target < 0)
        return;
    if (animate)
        m_pageController->takeSelectedIndexFrom(target);
    else
        m_pageController->setSelectedIndex(target);
}

bool PagorinChapterPageViewManager::isInPageBounds(qint64 page) const
{
    return page >= 0 && page < pageCount();
}

void PagorinChapterPageViewManager::pageControllerDidEndLiveTransition(PageStrip &strip)
{
    strip.completeTransition();
}

QString PagorinChapterPageViewManager::identifierForObject(PageStrip &, const QVariant &object)
{
    // Objects are the spread-number strings, so each identifier equals its object and keys the
    // controller cache.
    return object.toString();
}

std::shared_ptr<ViewController>
PagorinChapterPageViewManager::viewControllerForIdentifier(PageStrip &, const QString &identifier)
{
    // value() gives null for an unknown identifier, so a miss falls through to creating a
    // controller.
    if (const auto cached = m_pageViewControllers.value(identifier)) {
        // Laid out for another page mode or chain of containers: this one first.
        const QList<TextContainerPtr> containers = m_textPagination->textContainers();
        if (!cached->isLaidOutWith(m_isSinglePage, containers))
            cached->layoutPageView(m_isSinglePage, containers);
        return cached;
    }
    const QString message = QStringLiteral("create text-page-controller for ") + identifier;
    TMW_LOG_DEBUG(message);
    auto controller = std::make_shared<PagorinChapterViewController>();
    m_pageViewControllers.insert(identifier, controller);
    // The identifier parses back to the spread index it was built from.
    controller->setIndex(identifier.toLongLong());
    controller->layoutPageView(m_isSinglePage, m_textPagination->textContainers());
    return controller;
}

void PagorinChapterPageViewManager::didTransitionToObject(PageStrip &, const QVariant &)
{
    // After each transition the delegate gets the current mode and selection.
    if (const auto delegate = m_delegate.lock())
        delegate->chapterPageIndexChanged(m_isSinglePage, pageIndex());
}
