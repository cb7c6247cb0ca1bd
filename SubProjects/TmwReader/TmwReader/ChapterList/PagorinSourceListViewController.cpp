/*
 * Feeds the shared source-list panel from one chapter manager. The panel asks for the listing,
 * title, loading state and status through these overrides, and each one answers empty or false
 * while no manager is set. setChapterManager supplies the manager and asks the panel to list its
 * readers again. Refresh requests go to the manager, and double-clicked readers go to the
 * delegate.
 */
#include <TmwReader/ChapterList/PagorinSourceListViewController.h>

#include <TmwCore/Models/Book.h>
#include <TmwCore/Notifications/Notification.h>
#include <TmwReader/Manager/PagorinChapterManager.h>
#include <TmwReader/Manager/ReaderNotifications.h>

// The three book-source notices tell the panel which posts mean that loading started, that it
// finished, or that the current reader changed.
PagorinSourceListViewController::PagorinSourceListViewController()
    : PagorinSourceListPanel({.showsIcons = true,
                              .gridStyle = Qt::DashLine,
                              .changeSourceButton = false,
                              .willLoadingNotification = BookSourcesWillLoadingNotification,
                              .didLoadedNotification = BookSourcesDidLoadedNotification,
                              .didChangedNotification = BookSourceDidChangedNotification})
{ }

PagorinSourceListViewController::~PagorinSourceListViewController()
{
    // Observing stops while this class is still whole, so no notice reaches overrides that read
    // m_chapterManager during destruction.
    stopObserving();
}

void PagorinSourceListViewController::setChapterManager(
    const std::shared_ptr<PagorinChapterManager> &manager)
{
    m_chapterManager = manager;
    // view() is called for its effect of loading the panel's widgets, which showList then fills.
    view();
    showList();
}

std::optional<PagorinSourceListPanel::Listing> PagorinSourceListViewController::listing() const
{
    // nullopt tells the panel there is nothing to list at all, which differs from a manager with
    // an empty reader list.
    if (!m_chapterManager) {
        return std::nullopt;
    }
    // Pairs every reader with the current one; the panel marks the rows equal to the second.
    return Listing {m_chapterManager->bookSourceReaders(), m_chapterManager->bookSourceReader()};
}

QString PagorinSourceListViewController::listTitle() const
{
    // The title stays empty both without a manager and when the manager has no book.
    const BookPtr book = m_chapterManager ? m_chapterManager->book() : nullptr;
    return book ? book->title() : QString();
}

bool PagorinSourceListViewController::isListLoading() const
{
    return m_chapterManager && m_chapterManager->isLoadingBookSources();
}

QString PagorinSourceListViewController::listStatus() const
{
    // Only a failed source load gives status text, looked up through its qtTrId id.
    return m_chapterManager && m_chapterManager->bookSourcesFailed()
        ? qtTrId("ChooserSourcesFailed")
        : QString();
}

bool PagorinSourceListViewController::isListNotice(const Notification &notification) const
{
    // Managers are told apart by identity: another book's manager never counts.
    return ReaderNotices::isFrom(notification, m_chapterManager.get());
}

bool PagorinSourceListViewController::isSelectionNotice(const Notification &) const
{
    // Whichever manager changed its reader, this one's current reader is marked again.
    return true;
}

void PagorinSourceListViewController::refreshBookSources()
{
    // Without a manager, a refresh does nothing.
    if (m_chapterManager) {
        m_chapterManager->refreshBookSources();
    }
}

void PagorinSourceListViewController::reportSelected(const BookSourceReaderPtr &reader)
{
    // Without a delegate the selection goes nowhere; this class never sets the current reader
    // itself.
    if (m_delegate) {
        m_delegate->sourceSelected(reader);
    }
}
