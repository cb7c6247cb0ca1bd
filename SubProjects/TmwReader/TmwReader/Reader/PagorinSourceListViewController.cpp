/*
 * Configures the shared source-list panel for the reader: icons, a dashed grid, no change-source
 * button, and the book-source notifications. It fills the panel's hooks from one chapter manager:
 * the title, the readers and the marked reader come from it, and only that manager's list notices
 * count. A selection goes out to the delegate; a double click and a refresh go back to the panel
 * and the manager.
 */
#include <TmwReader/Reader/PagorinSourceListViewController.h>

#include <TmwCore/Models/Book.h>
#include <TmwCore/Platform/Notification.h>
#include <TmwReader/Manager/PagorinChapterManager.h>
#include <TmwReader/Manager/ReaderNotifications.h>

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
    // Runs in the destructor body, so observing stops before the members, the chapter manager
    // among them, are destroyed.
    stopObserving();
}

void PagorinSourceListViewController::setChapterManager(
    const std::shared_ptr<PagorinChapterManager> &manager)
{
    m_chapterManager = manager;
    // view() is called for its effect of loading the view, so showList() has a view to fill even
    // when the manager is set first.
    view();
    showList();
}

bool PagorinSourceListViewController::hasList() const
{
    return m_chapterManager != nullptr;
}

QString PagorinSourceListViewController::listTitle() const
{
    const BookPtr book = m_chapterManager ? m_chapterManager->book() : nullptr;
    return book ? book->title() : QString();
}

QList<BookSourceReaderPtr> PagorinSourceListViewController::listedReaders() const
{
    // Unlike listTitle(), this method and markedReader() use the manager without a null check, so
    // they rely on hasList() being true.
    return m_chapterManager->bookSourceReaders();
}

BookSourceReaderPtr PagorinSourceListViewController::markedReader() const
{
    return m_chapterManager->bookSourceReader();
}

bool PagorinSourceListViewController::isListNotice(const Notification &notification) const
{
    // Managers are told apart by identity: another book's manager never counts.
    return m_chapterManager
        && notification.sender == static_cast<const void *>(m_chapterManager.get());
}

bool PagorinSourceListViewController::isSelectionNotice(const Notification &) const
{
    // Whichever manager changed its reader, this one's current reader is marked again.
    return true;
}

void PagorinSourceListViewController::refreshList()
{
    refreshBookSources();
}

void PagorinSourceListViewController::refreshBookSources()
{
    // Without a manager, a refresh request does nothing.
    if (m_chapterManager) {
        m_chapterManager->loadBookSources(true);
    }
}

void PagorinSourceListViewController::sourceDoubleClicked()
{
    listDoubleClicked();
}

void PagorinSourceListViewController::reportSelected(const BookSourceReaderPtr &reader)
{
    // Without a delegate, the selection is not passed on.
    if (m_delegate) {
        m_delegate->sourceSelected(reader);
    }
}
