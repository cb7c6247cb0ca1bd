// tomewick-screenshot: renders the README's picture of the reader window offscreen.
// Starts the local book service and the program in this process (with throwaway data
// and settings homes), opens a sample book through the shelf and saves the reader
// window, 1000 x 780, once its first page is shown; with a second file, also the window
// with the chooser open over it; with a third, the shelf the closed reader gives back,
// holding every sample book, with their covers.
// Usage: tomewick-screenshot OUT.png [CHOOSER.png [SHELF.png]]
#include <Tomewick/AppDelegate.h>
#include <Tomewick/AppInfo.h>
#include <Tomewick/Tomewick.h>

#include <TmwCore/Platform/Popover.h>
#include <TmwDatabase/DBService.h>
#include <TmwReader/ChapterList/PagorinChapterListPopover.h>
#include <TmwReader/Reader/PagorinTitleControlView.h>
#include <TmwReader/Reader/PagorinTitleView.h>
#include <TmwReader/Reader/PagorinTitleViewController.h>
#include <TmwReader/Reader/PagorinViewController.h>
#include <TmwReader/Reader/PagorinWindowController.h>

#include <TmwCore/Utils/Translations.h>

#include "book-service/BookService.h"
#include "support/ProgramSteps.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QToolButton>

#include <cstdio>

namespace {

// Opens the chooser from the title bar and saves the window with the popover drawn
// where it stands (offscreen, the two are separate windows).
bool saveWithChooser(Tomewick &tomewick, QWidget *window, const QString &out)
{
    PagorinTitleViewController &title
        = *tomewick.readerController()->pagorinViewController()->titleController();
    title.titleView()->controlView()->chapterListButton()->click();
    auto *chooser = dynamic_cast<PagorinChapterListPopover *>(title.chapterPopover());
    if (!chooser || !TmwTest::waitUntil([&] { return chooser->isOpened(); }))
        return false;
    TmwTest::spinFor(600); // the list scrolls to the current chapter
    QPixmap picture = window->grab();
    QPainter painter(&picture);
    painter.drawPixmap(chooser->popover()->mapToGlobal(QPoint()) - window->mapToGlobal(QPoint()),
                       chooser->popover()->grab());
    painter.end();
    chooser->close();
    return picture.save(out);
}

// Puts every sample book on the shelf (a search for "r" finds them all), closes the
// reader and saves the shelf window once the covers had time to load.
bool saveShelf(Tomewick &tomewick, const QString &out)
{
    if (!ProgramSteps::searchShelf(tomewick, QStringLiteral("r")))
        return false;
    ShelfViewController &shelf = ProgramSteps::shelf(tomewick);
    for (const BookPtr &book : shelf.resultModel()->books())
        DBService::instance().bookTable().save(book);
    shelf.reloadShelf();
    ProgramSteps::readerWindow(tomewick)->close();
    QWidget *window = tomewick.shelfContoller()->window();
    window->resize(tomewick.defaultWindowSize().toSize());
    TmwTest::spinFor(1500);
    return window->isVisible() && window->grab().save(out);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: tomewick-screenshot OUT.png [CHOOSER.png [SHELF.png]]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]);
    const TmwTest::TempHomes homes;
    BookService service(BookService::Options {});
    if (!service.load() || service.start(0) <= 0) {
        std::fprintf(stderr, "tomewick-screenshot: the book service did not start\n");
        return 1;
    }
    for (const char *role : {"API", "CHAPTER", "STATIC", "EASOU", "LEIDIAN", "SOGOU"})
        qputenv(QByteArray("TOMEWICK_") + role + "_HOST", service.baseUrl().toUtf8());
    AppInfo::applyToApplication();
    Translations::installAll();

    AppDelegate delegate;
    int status = 1;
    QTimer::singleShot(0, &delegate, [&] {
        delegate.applicationDidFinishLaunching();
        Tomewick &tomewick = *delegate.pagorin();
        // The offscreen screen is small; the picture shows the window at its default size.
        ProgramSteps::readerWindow(tomewick)->resize(tomewick.defaultWindowSize().toSize());
        const bool shown = ProgramSteps::searchShelf(tomewick, QStringLiteral("lantern"))
            && ProgramSteps::openResult(tomewick, QStringLiteral("The Lantern Ferry"))
            && ProgramSteps::waitForFirstPage(tomewick);
        if (!shown) {
            std::fprintf(stderr, "tomewick-screenshot: the reader showed no page\n");
        } else {
            TmwTest::spinFor(800); // the title bar's fade and the first layout settle
            QWidget *window = ProgramSteps::readerWindow(tomewick);
            if (window->grab().save(out)) {
                std::printf("wrote %s\n", qPrintable(out));
                status = 0;
            }
            if (status == 0 && argc >= 3) {
                const QString chooserOut = QString::fromLocal8Bit(argv[2]);
                if (saveWithChooser(tomewick, window, chooserOut)) {
                    std::printf("wrote %s\n", qPrintable(chooserOut));
                } else {
                    std::fprintf(stderr, "tomewick-screenshot: the chooser did not open\n");
                    status = 1;
                }
            }
            if (status == 0 && argc == 4) {
                const QString shelfOut = QString::fromLocal8Bit(argv[3]);
                if (saveShelf(tomewick, shelfOut)) {
                    std::printf("wrote %s\n", qPrintable(shelfOut));
                } else {
                    std::fprintf(stderr, "tomewick-screenshot: the shelf did not come back\n");
                    status = 1;
                }
            }
        }
        QCoreApplication::exit(status);
    });
    app.exec();
    service.stop();
    return status;
}
