#include <TmwReader/ChapterList/PagorinSourceListViewController.h>

#include <TmwCore/Models/Book.h>
#include <TmwCore/Platform/Autoresizing.h>
#include <TmwCore/Notifications/Notification.h>
#include <TmwReader/Manager/PagorinChapterManager.h>
#include <TmwReader/Manager/ReaderNotifications.h>
#include <TmwReader/ChapterList/PagorinChapterListTitleView.h>
#include <TmwReader/ChapterList/PagorinRefreshButton.h>
#include <TmwReader/ChapterList/PagorinSourceTableView.h>
#include <TmwReader/ChapterList/PagorinTitleSourceChapterView.h>

PagorinSourceListViewController::PagorinSourceListViewController() = default;

PagorinSourceListViewController::~PagorinSourceListViewController()
{
    m_observer.removeAll();
}

QListView *PagorinSourceListViewController::tableView() const
{
    return m_tableView;
}

PagorinChapterListTitleView *PagorinSourceListViewController::titleView()
{
    view();
    return m_titleView;
}

void PagorinSourceListViewController::loadView()
{
    auto frame = std::make_unique<PagorinTitleSourceChapterView>();
    Autoresizing::setMask(frame.get(), Autoresizing::WidthSizable | Autoresizing::HeightSizable);

    m_titleView = QxInitView::create<PagorinChapterListTitleView>(nullptr);
    m_titleView->addRefreshButton();
    m_titleView->refreshButton()->action(this,
                                         &PagorinSourceListViewController::refreshBookSources);
    frame->setTitleView(m_titleView);

    m_tableView = new PagorinSourceTableView(true, Qt::DashLine);
    connect(m_tableView, &QAbstractItemView::doubleClicked, this,
            &PagorinSourceListViewController::sourceDoubleClicked);
    frame->setContentView(m_tableView);
    setView(std::move(frame));

    m_observer.observe(BookSourcesWillLoadingNotification,
                       [this](const Notification &n) { bookSourcesWillLoading(n); });
    m_observer.observe(BookSourcesDidLoadedNotification,
                       [this](const Notification &n) { bookSourcesDidLoaded(n); });
    m_observer.observe(BookSourceDidChangedNotification,
                       [this](const Notification &) { bookSourceDidChanged(); });
}

void PagorinSourceListViewController::setChapterManager(
    const std::shared_ptr<PagorinChapterManager> &manager)
{
    m_chapterManager = manager;
    const BookPtr book = manager ? manager->book() : nullptr;
    titleView()->setTitle(book ? book->title() : QString());
    // The rows always belong to this manager: a row index never reaches another book's
    // readers.
    reloadData();
}

void PagorinSourceListViewController::reloadData()
{
    if (!m_tableView) {
        return;
    }
    if (m_chapterManager) {
        m_tableView->reloadData(m_chapterManager->bookSourceReaders(),
                                m_chapterManager->bookSourceReader());
    } else {
        m_tableView->reloadData({}, nullptr);
    }
}

bool PagorinSourceListViewController::isOwnManager(const Notification &notification) const
{
    // Managers are told apart by identity: another book's manager never counts.
    return m_chapterManager
        && notification.sender == static_cast<const void *>(m_chapterManager.get());
}

void PagorinSourceListViewController::bookSourcesWillLoading(const Notification &notification)
{
    if (isOwnManager(notification)) {
        titleView()->startLoading();
    }
}

void PagorinSourceListViewController::bookSourcesDidLoaded(const Notification &notification)
{
    if (!isOwnManager(notification)) {
        return;
    }
    reloadData();
    titleView()->stopLoading();
}

void PagorinSourceListViewController::bookSourceDidChanged()
{
    if (m_chapterManager && m_tableView) {
        m_tableView->updateSelection(m_chapterManager->bookSourceReader());
    }
}

void PagorinSourceListViewController::refreshBookSources()
{
    if (m_chapterManager) {
        m_chapterManager->loadBookSources(true);
    }
}

void PagorinSourceListViewController::sourceDoubleClicked()
{
    if (!m_chapterManager || !m_tableView || !m_delegate) {
        return;
    }
    if (const BookSourceReaderPtr reader = m_tableView->selectedReader()) {
        m_delegate->sourceSelected(reader);
    }
}
