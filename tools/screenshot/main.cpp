// tomewick-screenshot: renders the README's picture of the reader window offscreen.
// Starts the local book service and the program in this process (with throwaway data
// and settings homes), opens a sample book through the shelf and saves the reader
// window, 1000 x 780, once its first page is shown. Usage: tomewick-screenshot OUT.png
#include "ProgramSteps.h"

#include <Tomewick/AppDelegate.h>
#include <Tomewick/AppInfo.h>

#include <TmwCore/Utils/Translations.h>

#include "book-service/BookService.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tomewick-screenshot OUT.png\n");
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
            if (ProgramSteps::readerWindow(tomewick)->grab().save(out)) {
                std::printf("wrote %s\n", qPrintable(out));
                status = 0;
            }
        }
        QCoreApplication::exit(status);
    });
    app.exec();
    service.stop();
    return status;
}
