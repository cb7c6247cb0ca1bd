#pragma once

#include <TmwCore/Platform/ViewController.h>
#include <TmwCore/Platform/WeakDelegate.h>
#include <TmwReader/ChapterList/PagorinChapterChooser.h>
#include <TmwReader/ChapterList/PagorinTitleViewControllerDelegate.h>
#include <TmwReader/Reader/PagorinTitleTextFieldDelegate.h>
#include <TmwReader/Reader/PagorinTitleViewDelegate.h>

#include <functional>
#include <memory>

class PagorinChapterManager;
class PagorinTitleControlView;
class PagorinTitleTextField;
class PagorinTitleView;

// The reader window's title bar: decides which text it shows (the chapter title; the
// book title as "<<title>>" right after opening and while the pointer is over the text),
// when its strip fades (in on entering, out on leaving, held while the chooser is open,
// out whenever the chooser closes), opens the chooser at the chapter-list button and
// passes refresh clicks to its delegate.
class PagorinTitleViewController :
    public ViewController,
    public PagorinTitleViewDelegate,
    public PagorinTitleTextFieldDelegate
{
    Q_OBJECT

public:
    using ChooserFactory = std::function<std::unique_ptr<PagorinChapterChooser>()>;

    PagorinTitleViewController();
    ~PagorinTitleViewController() override;

    PagorinTitleViewControllerDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(const WeakDelegate<PagorinTitleViewControllerDelegate> &delegate)
    {
        m_delegate = delegate;
    }

    // How the chooser is made on first use (the chapter-list popover unless replaced);
    // without a factory there is no chooser.
    void setChooserFactory(ChooserFactory factory) { m_chooserFactory = std::move(factory); }
    // The chooser, made on first use (null without a factory).
    PagorinChapterChooser *chapterPopover();

    std::shared_ptr<PagorinChapterManager> chapterManager() const { return m_chapterManager; }
    // Also hands the manager to the chooser (every time it is set to one).
    void setChapterManager(const std::shared_ptr<PagorinChapterManager> &manager);

    PagorinTitleView *titleView();

    // Empty: blanks the field only; the same text: nothing; else the field fits the text
    // (+13) and is centred.
    void setBookTitle(const QString &title);
    void displayBookTitle();
    void displayChapterTitle();

    void showChapterPopover();
    void refreshChapter();
    void closeChapterList();
    void popoverDidClose();

    void mouseEnterTitle() override;
    void mouseExitedTitle() override;
    void mouseEnterView() override;
    void mouseExitedView() override;

protected:
    void loadView() override;
    std::unique_ptr<PagorinTitleTextField> createTitleField();
    std::unique_ptr<PagorinTitleControlView> createControlView();

private:
    bool isChooserOpened();

    WeakDelegate<PagorinTitleViewControllerDelegate> m_delegate;
    ChooserFactory m_chooserFactory;
    std::unique_ptr<PagorinChapterChooser> m_chooser;
    std::shared_ptr<PagorinChapterManager> m_chapterManager;
};
