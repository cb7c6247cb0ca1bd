/*
 * Runs the panel both source lists share. loadView() builds the frame, the title buttons and the
 * table, then observes the three notices the Look names. showList(), the did-load notice and the
 * changed notice refresh the rows, the marker and the loading state through the subclass hooks.
 * m_loading is set from isListLoading() by showList(), becomes true on an own will-load notice and
 * false on an own did-load.
 */
#include <TmwReader/ChapterList/PagorinSourceListPanel.h>

#include <TmwCore/Notifications/Notification.h>
#include <TmwCore/Platform/Autoresizing.h>
#include <TmwCore/QxViews/QxChain.h>
#include <TmwReader/ChapterList/PagorinListEmptyState.h>
#include <TmwReader/ChapterList/PagorinRefreshButton.h>
#include <TmwReader/ChapterList/PagorinTitleSourceChapterView.h>

#include <QPushButton>

PagorinSourceListPanel::PagorinSourceListPanel(Look look)
    : m_look(std::move(look))
{ }

PagorinSourceListPanel::~PagorinSourceListPanel()
{
    // Removed again in case a subclass did not call stopObserving().
    m_observer.removeAll();
}

void PagorinSourceListPanel::stopObserving()
{
    m_observer.removeAll();
}

QListView *PagorinSourceListPanel::tableView() const
{
    return m_tableView;
}

PagorinChapterListTitleView *PagorinSourceListPanel::titleView()
{
    view();
    return m_titleView;
}

void PagorinSourceListPanel::loadView()
{
    auto frame = std::make_unique<PagorinTitleSourceChapterView>();
    Autoresizing::setMask(frame.get(), Autoresizing::WidthSizable | Autoresizing::HeightSizable);

    m_titleView = QxInitView::create<PagorinChapterListTitleView>(frame.get());
    // The change-source button only when the Look asks for it; its click goes to the virtual
    // changeSource().
    if (m_look.changeSourceButton) {
        m_titleView->addSourcesButton();
        Qx::action(static_cast<QAbstractButton *>(m_titleView->sourceButton()), this,
                   &PagorinSourceListPanel::changeSource);
    }
    m_titleView->addRefreshButton();
    // A refresh calls the subclass's refreshList().
    m_titleView->refreshButton()->action(this, &PagorinSourceListPanel::refreshList);
    frame->setTitleView(m_titleView);

    m_tableView = new PagorinSourceTableView(m_look.showsIcons, m_look.gridStyle, frame.get());
    connect(m_tableView, &QAbstractItemView::doubleClicked, this,
            &PagorinSourceListPanel::listDoubleClicked);
    frame->setContentView(m_tableView);
    setView(std::move(frame));

    // Observing starts after the title and table exist; the handlers still check for them.
    m_observer.observe(m_look.willLoadingNotification,
                       [this](const Notification &n) { willLoading(n); });
    m_observer.observe(m_look.didLoadedNotification,
                       [this](const Notification &n) { didLoaded(n); });
    m_observer.observe(m_look.didChangedNotification,
                       [this](const Notification &n) { didChanged(n); });
}

void PagorinSourceListPanel::showList()
{
    // Before loadView() there is nothing to show; subclasses call this again once it has run.
    if (!m_titleView) {
        return;
    }
    m_titleView->setTitle(listTitle());
    // The rows always belong to the listed provider: a row index never reaches the
    // readers listed before. A load the panel saw belonged to the provider before; one of
    // this provider's may be on its way.
    m_loading = isListLoading();
    reloadData();
    showLoadingState();
}

void PagorinSourceListPanel::reloadData()
{
    if (!m_tableView) {
        return;
    }
    const std::optional<Listing> listed = listing();
    // Without a listing the table is emptied and no row is marked.
    m_tableView->reloadData(listed ? listed->readers : QList<BookSourceReaderPtr>(),
                            listed ? listed->marked : nullptr);
}

QString PagorinSourceListPanel::listStatus() const
{
    return {};
}

bool PagorinSourceListPanel::isListLoading() const
{
    return false;
}

bool PagorinSourceListPanel::isSelectionNotice(const Notification &notification) const
{
    return isListNotice(notification);
}

void PagorinSourceListPanel::adoptList(const Notification &)
{ }

void PagorinSourceListPanel::changeSource()
{ }

void PagorinSourceListPanel::willLoading(const Notification &notification)
{
    // Adopting comes first, so a will-load notice that brings the list also counts as its own.
    adoptList(notification);
    if (isListNotice(notification)) {
        m_loading = true;
        showLoadingState();
    }
}

void PagorinSourceListPanel::didLoaded(const Notification &notification)
{
    // Another list's did-load leaves this one as it is.
    if (!isListNotice(notification)) {
        return;
    }
    m_loading = false;
    // The rows are reloaded before the state, because whether rows are listed decides where the
    // spinner turns.
    reloadData();
    showLoadingState();
}

void PagorinSourceListPanel::showLoadingState()
{
    if (!m_titleView || !m_tableView) {
        return;
    }
    const std::optional<Listing> listed = listing();
    // A listing with zero readers counts as nothing listed: the spinner and the notice stand in
    // the empty table.
    const bool rows = listed && !listed->readers.isEmpty();
    m_tableView->emptyState()->showLoad(*m_titleView, m_loading, rows, listStatus());
}

void PagorinSourceListPanel::didChanged(const Notification &notification)
{
    const std::optional<Listing> listed = listing();
    // With nothing listed, a changed notice may bring a list; with a list, only a selection notice
    // moves the marker.
    if (!listed) {
        adoptList(notification);
        return;
    }
    if (isSelectionNotice(notification) && m_tableView) {
        m_tableView->updateSelection(listed->marked);
    }
}

void PagorinSourceListPanel::listDoubleClicked()
{
    // Nothing is reported without a listing or without a selected reader.
    if (!listing() || !m_tableView) {
        return;
    }
    if (const BookSourceReaderPtr reader = m_tableView->selectedReader()) {
        reportSelected(reader);
    }
}
