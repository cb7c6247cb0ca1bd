/*
 * Implements the chooser with a platform popover around the three-panel controller's view. Opening
 * installs that view as the popover's content when it is not already there, tells the controller,
 * and then shows the popover. The other calls pass straight to the controller or the popover.
 */
#include <TmwReader/ChapterList/PagorinChapterListPopover.h>

#include <TmwCore/Platform/Popover.h>
#include <TmwReader/ChapterList/PagorinTitleSourceChapterPopoverController.h>

PagorinChapterListPopover::PagorinChapterListPopover()
    : m_popoverController(std::make_shared<PagorinTitleSourceChapterPopoverController>())
    , m_popover(std::make_unique<Popover>())
{
    m_popover->setContentSize(QSize(300, 600));
}

PagorinChapterListPopover::~PagorinChapterListPopover() = default;

bool PagorinChapterListPopover::isOpened() const
{
    return m_popover->isShown();
}

void PagorinChapterListPopover::showChapterList(QWidget *anchor)
{
    // A call while the popover is open, or one without an anchor, does nothing, so willOpen runs
    // once per showing.
    if (isOpened() || !anchor)
        return;
    // The content is made on the first opening unless a book came first.
    if (m_popover->contentWidget() != m_popoverController->view())
        m_popover->setContentWidget(m_popoverController->view());
    // Called before showRelativeTo so the controller hears of the opening before the popover
    // appears.
    m_popoverController->willOpen();
    m_popover->showRelativeTo(anchor);
}

void PagorinChapterListPopover::close()
{
    m_popover->closePopover();
}

void PagorinChapterListPopover::setChapterManager(
    const std::shared_ptr<PagorinChapterManager> &manager)
{
    m_popoverController->chapterManager(manager);
}

void PagorinChapterListPopover::setDelegate(
    const WeakDelegate<PagorinTitleViewControllerDelegate> &delegate)
{
    m_popoverController->setDelegate(delegate);
}

void PagorinChapterListPopover::setDidClose(std::function<void()> handler)
{
    m_popover->setDidClose(std::move(handler));
}
