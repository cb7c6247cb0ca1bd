#include <TmwReader/ChapterList/PagorinSecondarySourceListViewController.h>

#include <TmwCore/Platform/Autoresizing.h>
#include <TmwCore/Notifications/Notification.h>
#include <TmwCore/QxViews/QxChain.h>
#include <TmwReader/Manager/ReaderNotifications.h>
#include <TmwReader/ChapterList/PagorinChapterListTitleView.h>
#include <TmwReader/ChapterList/PagorinRefreshButton.h>
#include <TmwReader/ChapterList/PagorinSourceTableView.h>
#include <TmwReader/ChapterList/PagorinTitleSourceChapterView.h>

#include <QPushButton>

PagorinSecondarySourceListViewController::PagorinSecondarySourceListViewController() = default;

PagorinSecondarySourceListViewController::~PagorinSecondarySourceListViewController()
{
    m_observer.removeAll();
}

QListView *PagorinSecondarySourceListViewController::tableView() const
{
    return m_tableView;
}

PagorinChapterListTitleView *PagorinSecondarySourceListViewController::titleView()
{
    view();
    return m_titleView;
}

void PagorinSecondarySourceListViewController::loadView()
{
    auto frame = std::make_unique<PagorinTitleSourceChapterView>();
    Autoresizing::setMask(frame.get(), Autoresizing::WidthSizable | Autoresizing::HeightSizable);

    m_titleView = QxInitView::create<PagorinChapterListTitleView>(nullptr);
    m_titleView->addSourcesButton()->addRefreshButton();
    Qx::action(static_cast<QAbstractButton *>(m_titleView->sourceButton()), this,
               &PagorinSecondarySourceListViewController::changeBookSources);
    m_titleView->refreshButton()->action(
        this, &PagorinSecondarySourceListViewController::refreshSecondaryBookSources);
    frame->setTitleView(m_titleView);

    m_tableView = new PagorinSourceTableView(false, Qt::SolidLine);
    connect(m_tableView, &QAbstractItemView::doubleClicked, this,
            &PagorinSecondarySourceListViewController::secondarySourceDoubleClicked);
    frame->setContentView(m_tableView);
    setView(std::move(frame));
    m_titleView->setTitle(m_secondaryBookSourceReader ? m_secondaryBookSourceReader->name()
                                                      : QString());
    reloadData();

    m_observer.observe(SecondaryBookSourcesWillLoadingNotification,
                       [this](const Notification &n) { secondaryBookSourcesWillLoading(n); });
    m_observer.observe(SecondaryBookSourcesDidLoadedNotification,
                       [this](const Notification &n) { secondaryBookSourcesDidLoaded(n); });
    m_observer.observe(SecondaryBookSourceDidChangedNotification,
                       [this](const Notification &n) { secondaryBookSourceDidChanged(n); });
}

void PagorinSecondarySourceListViewController::setSecondaryBookSourceReader(
    const BookSecondarySourceReaderPtr &reader)
{
    m_secondaryBookSourceReader = reader;
    if (!m_titleView) {
        return;
    }
    m_titleView->setTitle(reader ? reader->name() : QString());
    // The rows always belong to the listed container: a row index never reaches the
    // readers of the container listed before.
    reloadData();
}

void PagorinSecondarySourceListViewController::reloadData()
{
    if (!m_tableView) {
        return;
    }
    if (m_secondaryBookSourceReader) {
        m_tableView->reloadData(m_secondaryBookSourceReader->bookSourceReaders(),
                                m_secondaryBookSourceReader->bookSourceReader());
    } else {
        m_tableView->reloadData({}, nullptr);
    }
}

bool PagorinSecondarySourceListViewController::isOwnContainer(
    const Notification &notification) const
{
    // Container notices carry the posting container as a `const BookSourceReader *`;
    // an equal container is one of the same book.
    return m_secondaryBookSourceReader && notification.sender
        && m_secondaryBookSourceReader->equals(
            static_cast<const BookSourceReader *>(notification.sender));
}

void PagorinSecondarySourceListViewController::adoptContainer(const Notification &notification)
{
    if (m_secondaryBookSourceReader || !notification.sender) {
        return;
    }
    const auto *container = dynamic_cast<const BookSecondarySourceReader *>(
        static_cast<const BookSourceReader *>(notification.sender));
    if (!container) {
        return;
    }
    // Containers are always shared; one that is not (yet) cannot be kept.
    if (const auto shared = container->weak_from_this().lock()) {
        setSecondaryBookSourceReader(std::const_pointer_cast<BookSecondarySourceReader>(shared));
    }
}

void PagorinSecondarySourceListViewController::secondaryBookSourcesWillLoading(
    const Notification &notification)
{
    adoptContainer(notification);
    if (isOwnContainer(notification)) {
        titleView()->startLoading();
    }
}

void PagorinSecondarySourceListViewController::secondaryBookSourcesDidLoaded(
    const Notification &notification)
{
    if (!isOwnContainer(notification)) {
        return;
    }
    reloadData();
    titleView()->stopLoading();
}

void PagorinSecondarySourceListViewController::secondaryBookSourceDidChanged(
    const Notification &notification)
{
    if (!m_secondaryBookSourceReader) {
        adoptContainer(notification);
        return;
    }
    if (isOwnContainer(notification) && m_tableView) {
        m_tableView->updateSelection(m_secondaryBookSourceReader->bookSourceReader());
    }
}

void PagorinSecondarySourceListViewController::changeBookSources()
{
    if (m_delegate) {
        m_delegate->changeBookSourceFromSecondarySources();
    }
}

void PagorinSecondarySourceListViewController::refreshSecondaryBookSources()
{
    if (m_secondaryBookSourceReader) {
        m_secondaryBookSourceReader->loadSecondaryBookSources(true);
    }
}

void PagorinSecondarySourceListViewController::secondarySourceDoubleClicked()
{
    if (!m_secondaryBookSourceReader || !m_tableView || !m_delegate) {
        return;
    }
    if (const BookSourceReaderPtr reader = m_tableView->selectedReader()) {
        m_delegate->secondarySourceSelected(reader);
    }
}
