#pragma once

#include <TmwReader/ChapterList/PagorinChapterChooser.h>

#include <memory>

class Popover;
class PagorinTitleSourceChapterPopoverController;

// The chooser as the title bar uses it: a transient 300×600 popover at the chapter-list
// button (shorter where the screen holds less: its lists scroll) whose content is the
// three-panel controller. It is made once and lives with the title bar; closing keeps the
// panel on screen for the next opening.
class PagorinChapterListPopover final : public PagorinChapterChooser
{
public:
    PagorinChapterListPopover();
    ~PagorinChapterListPopover() override;

    Popover *popover() const { return m_popover.get(); }
    PagorinTitleSourceChapterPopoverController *popoverController() const
    {
        return m_popoverController.get();
    }

    bool isOpened() const override;
    void showChapterList(QWidget *anchor) override;
    void close() override;
    void setChapterManager(const std::shared_ptr<PagorinChapterManager> &manager) override;
    void setDelegate(const WeakDelegate<PagorinTitleViewControllerDelegate> &delegate) override;
    void setDidClose(std::function<void()> handler) override;

private:
    std::shared_ptr<PagorinTitleSourceChapterPopoverController> m_popoverController;
    // Declared after the controller: the popover (holding the controller's view) goes
    // first, so the view leaves its parent before its controller.
    std::unique_ptr<Popover> m_popover;
};
