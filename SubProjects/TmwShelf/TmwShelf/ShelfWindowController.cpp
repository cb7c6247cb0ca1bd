/*
 * Builds the shelf's top-level window lazily around the one ShelfViewController made at
 * construction. Each book that controller opens goes to the weakly held delegate, and is dropped
 * if the delegate is gone.
 */
#include <TmwShelf/ShelfWindowController.h>

#include <TmwShelf/ShelfView.h>
#include <TmwShelf/ShelfViewController.h>
#include <TmwShelf/ShelfWindowDelegate.h>

#include <QCoreApplication>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QSize kMinimumSize(420, 360);
} // namespace

ShelfWindowController::ShelfWindowController()
    : m_shelfViewController(std::make_shared<ShelfViewController>())
{
    m_shelfViewController->setOpenBookHandler([this](const BookPtr &book) {
        if (const auto delegate = m_delegate.lock())
            delegate->readBook(book);
    });
}

ShelfWindowController::~ShelfWindowController() = default;

void ShelfWindowController::loadWindow()
{
    if (isWindowLoaded())
        return;
    auto window = std::make_unique<QWidget>(nullptr, Qt::Window);
    window->setWindowTitle(QCoreApplication::applicationName());
    window->setMinimumSize(kMinimumSize);
    // The layout is parented to the window, so it is deleted with it. Zero margins let the shelf
    // view fill the window edge to edge.
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_shelfViewController->view());
    setWindow(std::move(window));
    // The shelf is read only when a window is built; a later loadWindow returns at the check above
    // without re-reading.
    m_shelfViewController->reloadShelf();
}

void ShelfWindowController::setApplicationMenu(QMenu *menu)
{
    m_shelfViewController->shelfView()->menuButton()->setMenu(menu);
}
