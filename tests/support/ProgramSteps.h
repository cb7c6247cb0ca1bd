#pragma once

// Steps of using the running program the way a reader does, for the end-to-end test, the
// start-up and memory benchmark and the README screenshot: search the shelf, open a
// result, wait for the reader's first page. Everything runs on the GUI thread.

#include <Tomewick/AppDelegate.h>
#include <Tomewick/Tomewick.h>

#include <TmwCore/Platform/TextContainer.h>
#include <TmwCore/Platform/TextLayoutManager.h>
#include <TmwCore/Platform/TextView.h>
#include <TmwReader/Reader/PagorinWindow.h>
#include <TmwReader/Reader/PagorinWindowController.h>
#include <TmwShelf/ShelfBookListModel.h>
#include <TmwShelf/ShelfView.h>
#include <TmwShelf/ShelfViewController.h>
#include <TmwShelf/ShelfWindowController.h>

#include "support/TestSupport.h"

#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QWidget>

namespace ProgramSteps {

inline ShelfViewController &shelf(Tomewick &tomewick)
{
    return *tomewick.shelfContoller()->shelfViewController();
}

inline QWidget *readerWindow(Tomewick &tomewick)
{
    return tomewick.readerController()->window();
}

// Types the text into the shelf's search field, presses Return and waits for results;
// answers whether any came.
inline bool searchShelf(Tomewick &tomewick, const QString &text,
                        int timeoutMs = TmwTest::kWaitCapMs)
{
    ShelfView *view = shelf(tomewick).shelfView();
    view->searchField()->setText(text);
    emit view->searchField()->returnPressed();
    return TmwTest::waitUntil([&] { return shelf(tomewick).resultModel()->rowCount() > 0; },
                              timeoutMs);
}

// Opens the result with this title through the shelf's own button; false when none.
inline bool openResult(Tomewick &tomewick, const QString &title)
{
    ShelfViewController &controller = shelf(tomewick);
    const QList<BookPtr> &books = controller.resultModel()->books();
    for (int row = 0; row < books.size(); ++row) {
        if (books.at(row)->title() != title)
            continue;
        QListView *list = controller.shelfView()->listView();
        list->setCurrentIndex(controller.resultModel()->index(row, 0));
        controller.shelfView()->primaryButton()->click();
        return true;
    }
    return false;
}

// The first visible page of the reader window that shows a part of a chapter's text.
inline TextView *shownPage(Tomewick &tomewick)
{
    QWidget *window = readerWindow(tomewick);
    if (!window || !window->isVisible())
        return nullptr;
    for (TextView *page : window->findChildren<TextView *>()) {
        const TextContainerPtr container = page->textContainer();
        if (!page->isVisible() || !container || page->width() <= 0)
            continue;
        // A page is shown once its slice of the chapter holds text: the layout pass
        // runs on a later turn than the page's creation.
        const auto layout = container->layoutManager();
        if (layout && layout->characterRange(*container).length > 0)
            return page;
    }
    return nullptr;
}

inline bool waitForFirstPage(Tomewick &tomewick, int timeoutMs = TmwTest::kWaitCapMs)
{
    return TmwTest::waitUntil([&] { return shownPage(tomewick) != nullptr; }, timeoutMs);
}

} // namespace ProgramSteps
