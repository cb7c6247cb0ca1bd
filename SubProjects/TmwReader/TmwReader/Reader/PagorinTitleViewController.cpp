/*
 * Assembles and drives the title bar. loadView builds a PagorinTitleView with the strip from
 * createControlView and two fields from createTitleField, and makes this controller the delegate
 * of the view and of both fields. Pointer enter and leave over the text switch the field between
 * the book title and the chapter title. Enter and leave for the bar fade the strip in and out, but
 * not while the chooser is open. The chooser is built lazily by m_chooserFactory and given the
 * controller's delegate and chapter manager; when it closes, a guarded callback fades the strip
 * out. Refresh clicks go to the delegate.
 */
#include <TmwReader/Reader/PagorinTitleViewController.h>

#include <TmwCore/QxViews/QxChain.h>
#include <TmwCore/Utils/Dispatch/Async.h>
#include <TmwReader/ChapterList/PagorinChapterListPopover.h>
#include <TmwReader/ChapterList/PagorinRefreshButton.h>
#include <TmwReader/Manager/PagorinChapterManager.h>
#include <TmwReader/Reader/PagorinTitleControlView.h>
#include <TmwReader/Reader/PagorinTitleTextField.h>
#include <TmwReader/Reader/PagorinTitleView.h>

#include <QPointer>

PagorinTitleViewController::PagorinTitleViewController()
    : m_chooserFactory([] { return std::make_unique<PagorinChapterListPopover>(); })
{ }

PagorinTitleViewController::~PagorinTitleViewController() = default;

void PagorinTitleViewController::loadView()
{
    auto title = QxInitView::createTopLevel<PagorinTitleView>();
    title->setDelegate(this);
    title->setControlView(createControlView());
    title->setTitleField(createTitleField());
    // The chapter field reports its own enter and leave to this controller as well.
    title->setChapterField(createTitleField());
    setView(std::move(title));
}

PagorinTitleView *PagorinTitleViewController::titleView()
{
    return qobject_cast<PagorinTitleView *>(view());
}

std::unique_ptr<PagorinTitleTextField> PagorinTitleViewController::createTitleField()
{
    auto field = std::make_unique<PagorinTitleTextField>();
    field->setTitleDelegate(this);
    field->setAttribute(Qt::WA_TranslucentBackground);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(27);
    field->setFont(font);
    field->setAlignment(Qt::AlignCenter);
    // The field starts at zero size; setBookTitle gives it a width once it has text.
    field->resize(0, 0);
    return field;
}

std::unique_ptr<PagorinTitleControlView> PagorinTitleViewController::createControlView()
{
    auto control = QxInitView::createTopLevel<PagorinTitleControlView>();
    Qx::action(control->chapterListButton(), this, &PagorinTitleViewController::showChapterPopover);
    control->refreshChapterButton()->action(this, &PagorinTitleViewController::refreshChapter);
    return control;
}

PagorinChapterChooser *PagorinTitleViewController::chapterPopover()
{
    // The factory is asked only while there is no chooser; if it returns null, the next call asks
    // again.
    if (!m_chooser && m_chooserFactory) {
        m_chooser = m_chooserFactory();
        if (m_chooser) {
            // The QPointer goes null if the controller is deleted, so a late close callback then
            // does nothing.
            m_chooser->setDidClose([guard = QPointer(this)] {
                if (guard)
                    guard->popoverDidClose();
            });
            // The delegate is handed over once, when the chooser is made.
            m_chooser->setDelegate(m_delegate);
        }
    }
    return m_chooser.get();
}

bool PagorinTitleViewController::isChooserOpened()
{
    // Asking whether the chooser is open builds it first if needed.
    PagorinChapterChooser *chooser = chapterPopover();
    return chooser && chooser->isOpened();
}

void PagorinTitleViewController::setChapterManager(
    const std::shared_ptr<PagorinChapterManager> &manager)
{
    m_chapterManager = manager;
    // A null manager is stored, but the chooser keeps the one it had before.
    if (!manager)
        return;
    // Setting a manager may be what first builds the chooser.
    if (PagorinChapterChooser *chooser = chapterPopover())
        chooser->setChapterManager(manager);
}

void PagorinTitleViewController::setBookTitle(const QString &title)
{
    QLabel *field = titleView()->titleField();
    if (title.isEmpty()) {
        field->clear();
        return;
    }
    // Unchanged text skips the resize and re-centring.
    if (title == field->text())
        return;
    // After the text is set, the field is re-centred at the bar's current size; its move then
    // updates the hit area through the view's event filter.
    Qx::fixWidth(Qx::value(field, title), Qx::TextFieldExpandWidth);
    titleView()->layoutTitleTextField(titleView()->frameSize());
}

void PagorinTitleViewController::displayBookTitle()
{
    const QString title = m_chapterManager && m_chapterManager->book()
        ? m_chapterManager->book()->title()
        : QString();
    // With no manager or book, the text becomes "<<>>", which is not empty, so the field shows
    // just the brackets.
    setBookTitle(QStringLiteral("<<") + title + QStringLiteral(">>"));
}

void PagorinTitleViewController::displayChapterTitle()
{
    QString title;
    if (m_chapterManager) {
        if (const auto reader = m_chapterManager->bookSourceReader()) {
            if (const auto chapter = reader->currentChapter())
                title = chapter->title();
        }
    }
    // With no reader or current chapter the title is empty, and setBookTitle then clears the
    // field.
    setBookTitle(title);
}

void PagorinTitleViewController::showChapterPopover()
{
    if (isChooserOpened())
        return;
    // Opens on the next turn; the chooser itself ignores a second request while open.
    Async::main([guard = QPointer(this)] {
        if (!guard)
            return;
        if (PagorinChapterChooser *chooser = guard->chapterPopover())
            chooser->showChapterList(guard->titleView()->controlView()->chapterListButton());
    });
}

void PagorinTitleViewController::refreshChapter()
{
    if (auto *delegate = m_delegate.get())
        delegate->refreshChapter();
}

void PagorinTitleViewController::closeChapterList()
{
    if (PagorinChapterChooser *chooser = chapterPopover())
        chooser->close();
}

void PagorinTitleViewController::popoverDidClose()
{
    // Closing the chooser counts as leaving the bar: the text goes back to the chapter title and
    // the strip fades out, unless the chooser still reports itself open.
    mouseExitedView();
}

void PagorinTitleViewController::mouseEnterTitle()
{
    displayBookTitle();
}

void PagorinTitleViewController::mouseExitedTitle()
{
    displayChapterTitle();
}

void PagorinTitleViewController::mouseEnterView()
{
    // While the chooser is open the strip stays as it is, so it neither fades in nor out.
    if (!isChooserOpened())
        titleView()->showControlView();
}

void PagorinTitleViewController::mouseExitedView()
{
    if (isChooserOpened())
        return;
    // Leaving the bar also restores the chapter title, because the title field may not get a leave
    // of its own.
    mouseExitedTitle();
    titleView()->hideControlView();
}
