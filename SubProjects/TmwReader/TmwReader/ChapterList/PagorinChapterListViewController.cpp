#include <TmwReader/ChapterList/PagorinChapterListViewController.h>

#include <TmwCore/Notifications/Notification.h>
#include <TmwCore/Platform/Autoresizing.h>
#include <TmwCore/QxViews/QxChain.h>
#include <TmwCore/Utils/DeinitCounter.h>
#include <TmwCore/Utils/Logger.h>
#include <TmwReader/ChapterList/PagorinChapterListModel.h>
#include <TmwReader/ChapterList/PagorinChapterListTitleView.h>
#include <TmwReader/ChapterList/PagorinListEmptyState.h>
#include <TmwReader/ChapterList/PagorinRefreshButton.h>
#include <TmwReader/ChapterList/PagorinTitleSourceChapterView.h>
#include <TmwReader/Manager/PagorinChapterManager.h>
#include <TmwReader/Manager/ReaderNotifications.h>
#include <TmwReader/Source/BookSecondarySourceReader.h>

#include <QListView>
#include <QPushButton>

namespace {
constinit DeinitCounter deinits("PagorinChapterListViewController",
                                DeinitCounter::Separator::Colon);
} // namespace

PagorinChapterListViewController::PagorinChapterListViewController() = default;

PagorinChapterListViewController::~PagorinChapterListViewController()
{
    TMW_LOG_DEINIT(deinits);
    m_observer.removeAll();
}

PagorinChapterListTitleView *PagorinChapterListViewController::titleView()
{
    view();
    return m_titleView;
}

void PagorinChapterListViewController::loadView()
{
    auto frame = std::make_unique<PagorinTitleSourceChapterView>();
    Autoresizing::setMask(frame.get(), Autoresizing::WidthSizable | Autoresizing::HeightSizable);

    m_titleView = QxInitView::create<PagorinChapterListTitleView>(frame.get());
    m_titleView->addSourcesButton()->addRefreshButton();
    Qx::action(static_cast<QAbstractButton *>(m_titleView->sourceButton()), this,
               &PagorinChapterListViewController::chapterSourceClicked);
    m_titleView->refreshButton()->action(this,
                                         &PagorinChapterListViewController::refreshChapterList);
    frame->setTitleView(m_titleView);

    // Thousands of rows: uniform sizes, no widget per row, rows drawn from the model.
    m_tableView = new QListView(frame.get());
    m_model = new PagorinChapterListModel(m_tableView);
    m_tableView->setModel(m_model);
    m_tableView->setUniformItemSizes(true);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_tableView->setFrameShape(QFrame::NoFrame);
    m_tableView->setStyleSheet(
        QStringLiteral("QListView { font-size: 15px; }"
                       "QListView::item { height: %1px; padding-left: 8px; border-bottom: 1px "
                       "dashed #c8c8c8; }"
                       "QListView::item:selected { background: #cfe3fb; color: black; }")
            .arg(RowHeight));
    connect(m_tableView, &QAbstractItemView::doubleClicked, this,
            &PagorinChapterListViewController::chapterDoubleClicked);
    m_emptyState = new PagorinListEmptyState(m_tableView);
    frame->setContentView(m_tableView);
    setBookSourceReader(m_bookSourceReader);
    setView(std::move(frame));

    m_observer.observe(ChapterListWillLoadingNotification,
                       [this](const Notification &n) { chapterListWillLoading(n); });
    m_observer.observe(ChapterListDidLoadedNotification,
                       [this](const Notification &n) { chapterListDidLoaded(n); });
    m_observer.observe(ChapterDidLoadedNotification,
                       [this](const Notification &n) { chapterDidLoaded(n); });
    m_observer.observe(BookSourceDidChangedNotification,
                       [this](const Notification &n) { sourcesDidChanged(n); });
    m_observer.observe(BookSourcesWillLoadingNotification,
                       [this](const Notification &n) { bookSourcesLoading(n, true); });
    m_observer.observe(BookSourcesDidLoadedNotification,
                       [this](const Notification &n) { bookSourcesLoading(n, false); });
    m_observer.observe(SecondaryBookSourceDidChangedNotification,
                       [this](const Notification &n) { secondarySourcesDidChanged(n); });
    // A smart mode without sites loads (and refreshes) its site list in place of a
    // chapter list; listed, its list notices are those.
    m_observer.observe(SecondaryBookSourcesWillLoadingNotification,
                       [this](const Notification &n) { chapterListWillLoading(n); });
    m_observer.observe(SecondaryBookSourcesDidLoadedNotification,
                       [this](const Notification &n) { chapterListDidLoaded(n); });
}

void PagorinChapterListViewController::setChapterManager(
    const std::shared_ptr<PagorinChapterManager> &manager)
{
    if (manager == m_chapterManager) {
        return;
    }
    m_chapterManager = manager;
    setBookSourceReader(nullptr);
}

void PagorinChapterListViewController::setBookSourceReader(const BookSourceReaderPtr &reader)
{
    m_bookSourceReader = reader;
    if (!m_titleView) {
        return;
    }
    m_titleView->setTitle(reader ? reader->name() : qtTrId("BookSource_none"));
    // The rows always belong to the listed reader: a row index never reaches another
    // reader's chapters. A load the panel saw belonged to the reader before; one of this
    // reader's may be on its way. Until the book's reader is chosen, its sources are the list.
    m_loading = reader ? reader->isChapterListUnderWay()
                       : m_chapterManager && m_chapterManager->isLoadingBookSources();
    reloadData();
    showLoadingState();
}

void PagorinChapterListViewController::showLoadingState()
{
    if (!m_titleView || !m_emptyState) {
        return;
    }
    const bool rows = m_bookSourceReader && !m_bookSourceReader->chapters().isEmpty();
    m_emptyState->showLoad(*m_titleView, m_loading, rows, rows ? QString() : emptyNotice());
    // A list that cannot be asked for has nothing to refresh, as the panel says.
    m_titleView->refreshButton()->refreshButton()->setEnabled(
        !m_bookSourceReader || m_bookSourceReader->canAskForChapterList());
}

QString PagorinChapterListViewController::emptyNotice() const
{
    if (!m_bookSourceReader) {
        return {};
    }
    // These two in the page's words, which promise no refresh: one would ask nothing.
    if (!m_bookSourceReader->canAskForChapterList()) {
        return qtTrId("ReaderNoticeChapterListUnaskable");
    }
    if (m_bookSourceReader->chapterListEmpty()) {
        return qtTrId("ReaderNoticeNoChapters");
    }
    if (!m_bookSourceReader->chapterListFailed()) {
        return {};
    }
    // Without sites a smart mode's list is its site list.
    const auto container = m_bookSourceReader->secondarySourceContainer();
    return container && container->bookSourceReaders().isEmpty()
        ? qtTrId("ChooserSiteListFailed")
        : qtTrId("ChooserChapterListFailed");
}

void PagorinChapterListViewController::reloadData()
{
    if (m_model) {
        m_model->reset(m_bookSourceReader ? m_bookSourceReader->chapters()
                                          : QList<ReaderChapterPtr>());
    }
}

int PagorinChapterListViewController::selectedRow() const
{
    if (!m_tableView || !m_tableView->selectionModel()) {
        return -1;
    }
    const QModelIndexList rows = m_tableView->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void PagorinChapterListViewController::refreshChapterList()
{
    if (m_bookSourceReader) {
        m_bookSourceReader->reloadChapterList();
        return;
    }
    // No reader chosen yet: the book's sources are what is missing.
    if (m_chapterManager) {
        m_chapterManager->refreshBookSources();
    }
}

void PagorinChapterListViewController::chapterDoubleClicked()
{
    if (!m_chapterManager || !m_bookSourceReader) {
        return;
    }
    const BookSourceReaderPtr reader = m_bookSourceReader;
    m_chapterManager->setBookSourceReader(reader);
    reader->requestChapter(selectedRow());
}

void PagorinChapterListViewController::chapterSourceClicked()
{
    if (m_delegate) {
        m_delegate->changeBookSourceFromChapterList();
    }
}

bool PagorinChapterListViewController::isListed(const Notification &notification) const
{
    return ReaderNotices::isFromEqual(notification, m_bookSourceReader.get());
}

void PagorinChapterListViewController::chapterListWillLoading(const Notification &notification)
{
    if (!isListed(notification)) {
        return;
    }
    m_loading = true;
    reloadData();
    showLoadingState();
}

void PagorinChapterListViewController::chapterListDidLoaded(const Notification &notification)
{
    if (!isListed(notification)) {
        return;
    }
    m_loading = false;
    reloadData();
    showLoadingState();
    scrollToSelectedChapter(m_bookSourceReader->currentChapter());
}

void PagorinChapterListViewController::chapterDidLoaded(const Notification &notification)
{
    if (!isListed(notification)) {
        return;
    }
    if (const auto chapter = notification.value<ReaderChapterPtr>(PagorinManagerChapterKey)) {
        scrollToSelectedChapter(chapter);
    }
}

void PagorinChapterListViewController::bookSourcesLoading(const Notification &notification,
                                                          bool loading)
{
    if (!ReaderNotices::isFrom(notification, m_chapterManager.get())) {
        return;
    }
    if (m_bookSourceReader) {
        // A reader the sources' answer no longer lists (the program's Sogou reader, once the
        // book lists its own) can no longer be read from here: the one read is listed.
        if (!loading && !m_chapterManager->hasSourceReader(m_bookSourceReader.get())) {
            listReaderRead();
        }
        return;
    }
    m_loading = loading;
    showLoadingState();
}

void PagorinChapterListViewController::sourcesDidChanged(const Notification &notification)
{
    if (!m_chapterManager || !ReaderNotices::isFrom(notification, m_chapterManager.get())) {
        return;
    }
    // The restore's choice, a jump to the stored place once the sources answer, or a
    // chapter picked here: the panel lists what is read, unless it lists it already (or
    // a site of the smart mode now read, picked here).
    const BookSourceReaderPtr read = m_chapterManager->bookSourceReader();
    if (!read || (m_bookSourceReader && read->equals(m_bookSourceReader.get()))) {
        return;
    }
    const auto container = read->secondarySourceContainer();
    if (m_bookSourceReader && container && container->hasSourceReader(m_bookSourceReader.get())) {
        return;
    }
    listReaderRead();
}

void PagorinChapterListViewController::listReaderRead()
{
    const BookSourceReaderPtr read = m_chapterManager->bookSourceReader();
    if (!read) {
        return;
    }
    setBookSourceReader(read);
    scrollToSelectedChapter(read->currentChapter());
}

void PagorinChapterListViewController::secondarySourcesDidChanged(const Notification &notification)
{
    if (!m_chapterManager) {
        return;
    }
    // The sender is only an identity: find the container among the manager's readers.
    for (const BookSourceReaderPtr &reader : m_chapterManager->bookSourceReaders()) {
        if (!ReaderNotices::isFrom(notification, reader.get())) {
            continue;
        }
        const auto container = reader->secondarySourceContainer();
        if (!container) {
            return;
        }
        const BookSourceReaderPtr selected = container->bookSourceReader();
        if (!m_bookSourceReader || !selected || !selected->equals(m_bookSourceReader.get())) {
            setBookSourceReader(selected);
        }
        return;
    }
}

void PagorinChapterListViewController::scrollToSelectedChapter(const ReaderChapterPtr &chapter)
{
    if (!chapter || !m_tableView || !m_model) {
        return;
    }
    const qint64 row = chapter->index();
    if (row < 0 || row >= m_model->rowCount() || row == selectedRow()) {
        return;
    }
    const QModelIndex index = m_model->index(static_cast<int>(row));
    m_tableView->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    m_tableView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    m_tableView->scrollTo(index);
}
