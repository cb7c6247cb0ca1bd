/*
 * Supplies the secondary-source list to PagorinSourceListPanel: the container's readers with its
 * selected reader marked, and its name as the title. Notices count only when they come from an
 * equal container, and the container also reports the status and load state. A container arrives
 * through setSecondaryBookSourceReader() or is adopted from a notice whose sender has one. Button
 * presses and double clicks go to the delegate.
 */
#include <TmwReader/ChapterList/PagorinSecondarySourceListViewController.h>

#include <TmwCore/Notifications/Notification.h>
#include <TmwReader/Manager/ReaderNotifications.h>

// The panel observes the three secondary-source notices and shows no icons, a solid grid and a
// change-source button.
PagorinSecondarySourceListViewController::PagorinSecondarySourceListViewController()
    : PagorinSourceListPanel(
        {.showsIcons = false,
         .gridStyle = Qt::SolidLine,
         .changeSourceButton = true,
         .willLoadingNotification = SecondaryBookSourcesWillLoadingNotification,
         .didLoadedNotification = SecondaryBookSourcesDidLoadedNotification,
         .didChangedNotification = SecondaryBookSourceDidChangedNotification})
{ }

PagorinSecondarySourceListViewController::~PagorinSecondarySourceListViewController()
{
    // Observing stops here so that no notice reaches this class's overrides while it is being
    // destroyed.
    stopObserving();
}

void PagorinSecondarySourceListViewController::loadView()
{
    PagorinSourceListPanel::loadView();
    // After the base builds the title view; showList() does nothing without it.
    showList();
}

void PagorinSecondarySourceListViewController::setSecondaryBookSourceReader(
    const BookSecondarySourceReaderPtr &reader)
{
    m_secondaryBookSourceReader = reader;
    // showList() also takes the load state anew from isListLoading().
    showList();
}

std::optional<PagorinSourceListPanel::Listing>
PagorinSecondarySourceListViewController::listing() const
{
    if (!m_secondaryBookSourceReader) {
        // With no container the panel lists nothing: double clicks do nothing and a changed notice
        // may supply one.
        return std::nullopt;
    }
    return Listing {m_secondaryBookSourceReader->bookSourceReaders(),
                    m_secondaryBookSourceReader->bookSourceReader()};
}

QString PagorinSecondarySourceListViewController::listTitle() const
{
    return m_secondaryBookSourceReader ? m_secondaryBookSourceReader->name() : QString();
}

bool PagorinSecondarySourceListViewController::isListNotice(const Notification &notification) const
{
    // An equal container is one of the same book.
    return ReaderNotices::isFromEqual(notification, m_secondaryBookSourceReader.get());
}

QString PagorinSecondarySourceListViewController::listStatus() const
{
    // Without sites the container answers for its source list (with sites, for the selected
    // site's chapter list).
    const auto &container = m_secondaryBookSourceReader;
    // A status only for a container without readers; with readers nothing is said over the rows.
    if (!container || !container->bookSourceReaders().isEmpty()) {
        return {};
    }
    // Checked before failure, so a list that is both empty and failed says it has no chapters.
    if (container->chapterListEmpty()) {
        // As the page says of the smart mode without a site.
        return qtTrId("ReaderNoticeNoChapters");
    }
    return container->chapterListFailed() ? qtTrId("ChooserSiteListFailed") : QString();
}

bool PagorinSecondarySourceListViewController::isListLoading() const
{
    return m_secondaryBookSourceReader && m_secondaryBookSourceReader->isSourceListLoading();
}

void PagorinSecondarySourceListViewController::adoptList(const Notification &notification)
{
    const BookSourceReader *sender = ReaderNotices::reader(notification);
    // A held container is never replaced by a notice; a notice without a sender is ignored.
    if (m_secondaryBookSourceReader || !sender) {
        return;
    }
    // Containers are always shared; one that is not (yet) cannot be kept.
    if (const auto container = sender->secondarySourceContainer()) {
        setSecondaryBookSourceReader(container);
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
        // Without a container the refresh button does nothing.
        m_secondaryBookSourceReader->reloadSecondaryBookSources();
    }
}

void PagorinSecondarySourceListViewController::reportSelected(const BookSourceReaderPtr &reader)
{
    if (m_delegate) {
        m_delegate->secondarySourceSelected(reader);
    }
}
