#include <TmwReader/ChapterList/PagorinSecondarySourceListViewController.h>

#include <TmwCore/Notifications/Notification.h>
#include <TmwReader/Manager/ReaderNotifications.h>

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
    stopObserving();
}

void PagorinSecondarySourceListViewController::loadView()
{
    PagorinSourceListPanel::loadView();
    showList();
}

void PagorinSecondarySourceListViewController::setSecondaryBookSourceReader(
    const BookSecondarySourceReaderPtr &reader)
{
    m_secondaryBookSourceReader = reader;
    showList();
}

std::optional<PagorinSourceListPanel::Listing>
PagorinSecondarySourceListViewController::listing() const
{
    if (!m_secondaryBookSourceReader) {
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
    // Container notices carry the posting container as a `const BookSourceReader *`;
    // an equal container is one of the same book.
    return m_secondaryBookSourceReader && notification.sender
        && m_secondaryBookSourceReader->equals(
            static_cast<const BookSourceReader *>(notification.sender));
}

void PagorinSecondarySourceListViewController::adoptList(const Notification &notification)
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

void PagorinSecondarySourceListViewController::reportSelected(const BookSourceReaderPtr &reader)
{
    if (m_delegate) {
        m_delegate->secondarySourceSelected(reader);
    }
}
