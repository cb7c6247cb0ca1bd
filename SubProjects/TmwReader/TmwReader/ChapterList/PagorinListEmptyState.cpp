/*
 * Places a list's empty-state spinner and notice label and switches between them. The constructor
 * creates both and starts watching the viewport. showLoad() decides which one shows, and whether
 * the title's refresh button spins instead. place() lays them out again after every viewport
 * resize and every showLoad(). A notice over listed rows asks the makeRoom callback for a top
 * margin as high as its wrapped text plus padding.
 */
#include <TmwReader/ChapterList/PagorinListEmptyState.h>

#include <TmwCore/QxViews/QxChain.h>
#include <TmwReader/ChapterList/PagorinChapterListTitleView.h>

#include <QAbstractScrollArea>
#include <QEvent>

#include <algorithm>

namespace {

constexpr int kTop = 40;
constexpr int kMargin = 16;
constexpr int kSpinnerSide = 24;
// Above and below a notice over listed rows.
constexpr int kBandPadding = 10;

} // namespace

PagorinListEmptyState::PagorinListEmptyState(QAbstractScrollArea *list,
                                             std::function<void(int top)> makeRoom)
    : QObject(list)
    , m_list(list)
    , m_viewport(list->viewport())
    , m_makeRoom(std::move(makeRoom))
{
    // The viewport's child, so the spinner turns inside the row area.
    m_loadingIndicator = new Spinner(m_viewport);
    // The list's child, not its viewport's: above listed rows it stands in the room made
    // outside the viewport.
    m_noticeLabel = Qx::label(list, 15);
    // A style sheet: the lists' own style sheets would override a palette colour.
    m_noticeLabel->setStyleSheet(QStringLiteral("color: #808080;"));
    m_noticeLabel->setWordWrap(true);
    m_noticeLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_noticeLabel->hide();
    // Viewport resizes reach eventFilter(), which places both widgets again.
    m_viewport->installEventFilter(this);
    place();
}

void PagorinListEmptyState::showLoad(PagorinChapterListTitleView &title, bool loading, bool listed,
                                     const QString &notice)
{
    // The title spins only over listed rows; with nothing listed the table's own spinner turns and
    // the refresh button stays.
    if (loading && listed)
        title.startLoading();
    else
        title.stopLoading();
    if (loading && !listed)
        m_loadingIndicator->startAnimation();
    else
        m_loadingIndicator->stopAnimation();
    // No notice while loading. Over listed rows a notice shows only if the list can make room. For
    // example, loading false, listed true and no makeRoom shows nothing.
    const QString shown = loading || (listed && !m_makeRoom) ? QString() : notice;
    // Set before place(), which sizes the room from it.
    m_overRows = listed && !shown.isEmpty();
    m_noticeLabel->setText(shown);
    m_noticeLabel->setVisible(!shown.isEmpty());
    place();
}

bool PagorinListEmptyState::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_viewport && event->type() == QEvent::Resize)
        place();
    return QObject::eventFilter(watched, event);
}

void PagorinListEmptyState::place()
{
    if (!m_viewport || !m_list)
        return;
    const QRect area = m_viewport->rect();
    m_loadingIndicator->setGeometry(area.center().x() - kSpinnerSide / 2, kTop, kSpinnerSide,
                                    kSpinnerSide);
    // As high as its wrapped lines need: never clipped.
    const int width = std::max(0, m_list->width() - 2 * kMargin);
    // The floor of 0 keeps a negative answer from heightForWidth() out of the geometry. For
    // example, a label height of 36 over rows gives a room of 56.
    const int height = std::max(0, m_noticeLabel->heightForWidth(width));
    const int room = m_overRows ? height + 2 * kBandPadding : 0;
    // The margin changes only when the room does. A margin change can resize the viewport and
    // bring place() back; the comparison stops it from repeating.
    if (m_makeRoom && room != m_room) {
        m_room = room;
        m_makeRoom(room);
    }
    // Over rows, the label stands in the room made above the viewport. Otherwise it sits at the
    // spinner's height, offset by the viewport's top within the list.
    const int top = m_overRows ? kBandPadding : m_viewport->geometry().top() + kTop;
    m_noticeLabel->setGeometry(kMargin, top, width, height);
}
