// Tomewick: a desktop reader for serialized web novels.
#include <Tomewick/AppDelegate.h>
#include <Tomewick/AppInfo.h>
#include <Tomewick/SingleInstance.h>
#include <Tomewick/Tomewick.h>

#include <TmwCore/Services/BookFileService.h>

#include <TmwCore/Utils/Translations.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace {
// With the last window closed by the user there is no way back to the program on
// this desktop, so it quits; switching windows (shelf closed, reader shown at once)
// leaves a window visible by the next turn of the event loop.
void quitWhenNoWindowIsLeft()
{
    QTimer::singleShot(0, qApp, [] {
        for (const QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && widget->isWindow())
                return;
        }
        QCoreApplication::quit();
    });
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    AppInfo::applyToApplication();
    Translations::installAll();
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &app, &quitWhenNoWindowIsLeft);

    // Claimed before anything opens the data folder's storage (check, salvage, version).
    SingleInstance instance(BookFileService::instance().bookRootDocumentDirectory());
    const SingleInstance::Claim claim = instance.claim();
    if (claim != SingleInstance::Claim::First)
        return claim == SingleInstance::Claim::HandedOver ? 0 : 1;

    AppDelegate delegate;
    instance.setRequestHandler([&delegate] {
        if (Tomewick *pagorin = delegate.pagorin())
            pagorin->displayCurrentWindow();
    });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate,
                     &AppDelegate::applicationWillTerminate);
    // Launching has finished once the event loop runs.
    QTimer::singleShot(0, &delegate, &AppDelegate::applicationDidFinishLaunching);
    return app.exec();
}
