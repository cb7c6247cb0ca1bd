// Tomewick: a desktop reader for serialized web novels.
#include <Tomewick/AppDelegate.h>
#include <Tomewick/AppInfo.h>
#include <Tomewick/SingleInstance.h>
#include <Tomewick/Tomewick.h>

#include <TmwCore/Services/BookFileService.h>

#include <TmwCore/Utils/Logger.h>
#include <TmwCore/Utils/Translations.h>

#include <QApplication>
#include <QDir>
#include <QMessageBox>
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

// A start from the desktop has no terminal: the user learns from the box why no window
// comes, and the log keeps the same text.
int refuseSecondProgram(const QString &dataFolder)
{
    const QString text
        = qtTrId("AlreadyRunningNotAnswering")
              .arg(QCoreApplication::applicationName(), QDir::toNativeSeparators(dataFolder));
    TMW_LOG_ERROR(text);
    QMessageBox::critical(nullptr, QCoreApplication::applicationName(), text);
    return 1;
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
    const QString dataFolder = BookFileService::instance().bookRootDocumentDirectory();
    SingleInstance instance(dataFolder);
    switch (instance.claim()) {
    case SingleInstance::Claim::First:
        break;
    case SingleInstance::Claim::HandedOver:
        return 0;
    case SingleInstance::Claim::Failed:
        return refuseSecondProgram(dataFolder);
    }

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
