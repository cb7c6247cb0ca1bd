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
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
// Hands SIGTERM and SIGINT to the event loop: the handler writes the signal's number, the
// loop reads it.
int s_quitSignalPipe[2] = {-1, -1};
struct sigaction s_savedActions[2] = {};
constexpr int kQuitSignals[2] = {SIGTERM, SIGINT};

void handOverQuitSignal(int signal)
{
    // Only what is safe in a signal handler: the event loop does the rest. A second quit
    // signal, of either kind, ends the program at once, should the quit hang.
    const int savedErrno = errno;
    struct sigaction byDefault = {};
    byDefault.sa_handler = SIG_DFL;
    ::sigemptyset(&byDefault.sa_mask);
    for (const int quitSignal : kQuitSignals)
        ::sigaction(quitSignal, &byDefault, nullptr);
    const char number = char(signal);
    [[maybe_unused]] const ssize_t written = ::write(s_quitSignalPipe[1], &number, 1);
    errno = savedErrno;
}

// Caught from before the claim on the data folder, so that none comes between taking the
// folder and the event loop that lets it go.
void catchQuitSignals()
{
    if (::pipe2(s_quitSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        TMW_LOG_ERROR(QStringLiteral("cannot quit cleanly on SIGTERM and SIGINT: no pipe (%1)")
                          .arg(QString::fromLocal8Bit(::strerror(errno))));
        s_quitSignalPipe[0] = s_quitSignalPipe[1] = -1;
        return;
    }
    struct sigaction action = {};
    action.sa_handler = &handOverQuitSignal;
    // The mask holds for the thread that runs the handler: neither interrupts it there, and
    // one that comes to that thread meanwhile waits until both are back to their default,
    // then ends the program.
    ::sigemptyset(&action.sa_mask);
    for (const int quitSignal : kQuitSignals)
        ::sigaddset(&action.sa_mask, quitSignal);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 2; ++i)
        ::sigaction(kQuitSignals[i], &action, &s_savedActions[i]);
}

// SIGTERM (the desktop session ending, kill) and SIGINT (Ctrl-C in a terminal) quit as the
// window's close does: the last storage try, then the lock and sockets go with the program.
void quitOnQuitSignals(QCoreApplication &app)
{
    if (s_quitSignalPipe[0] < 0)
        return;
    auto *notifier = new QSocketNotifier(s_quitSignalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        char number = 0;
        while (::read(s_quitSignalPipe[0], &number, 1) == 1) { }
        TMW_LOG_INFO(
            QStringLiteral("quitting on %1")
                .arg(number == SIGINT ? QStringLiteral("SIGINT") : QStringLiteral("SIGTERM")));
        QCoreApplication::quit();
    });
}

// A start that runs no program ends on them as it did; at once for one that came meanwhile.
void releaseQuitSignals()
{
    if (s_quitSignalPipe[0] < 0)
        return;
    for (int i = 0; i < 2; ++i)
        ::sigaction(kQuitSignals[i], &s_savedActions[i], nullptr);
    char number = 0;
    if (::read(s_quitSignalPipe[0], &number, 1) == 1)
        ::raise(number);
}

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
    catchQuitSignals();
    switch (instance.claim()) {
    case SingleInstance::Claim::First:
        quitOnQuitSignals(app);
        break;
    case SingleInstance::Claim::HandedOver:
        return 0;
    case SingleInstance::Claim::Failed:
        releaseQuitSignals();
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
