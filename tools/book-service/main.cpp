// tomewick-book-service: serves the sample catalogue on 127.0.0.1 for scripts/run and demos.
#include "book-service/BookService.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <csignal>
#include <cstdio>

namespace {
// Set only by the signal handler and read by the polling loop in main. volatile sig_atomic_t is
// the type a handler may safely write.
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int)
{
    // Only raises the flag; the service is stopped back in main.
    g_stop = 1;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tomewick-book-service"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local sample book service on 127.0.0.1"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port (default 8680)."),
                                        QStringLiteral("port"), QStringLiteral("8680"));
    const QCommandLineOption dataOption(QStringLiteral("data"), QStringLiteral("Data folder."),
                                        QStringLiteral("dir"));
    const QCommandLineOption delayOption(QStringLiteral("delay-ms"),
                                         QStringLiteral("Delay every reply."), QStringLiteral("ms"),
                                         QStringLiteral("0"));
    const QCommandLineOption failOption(QStringLiteral("fail-chapters"),
                                        QStringLiteral("Fail every chapter-text request."));
    parser.addOptions({portOption, dataOption, delayOption, failOption});
    parser.process(app);

    BookService::Options options;
    if (parser.isSet(dataOption))
        options.dataDir = parser.value(dataOption);
    // QString::toInt returns 0 for text that is not a number, so a malformed --delay-ms acts like
    // the default of 0.
    options.delayMs = parser.value(delayOption).toInt();
    options.failChapters = parser.isSet(failOption);

    BookService service(options);
    QString error;
    if (!service.load(&error)) {
        std::fprintf(stderr, "book-service: %s\n", qPrintable(error));
        return 1;
    }
    // start signals failure with a negative port. A non-numeric --port reaches it as 0.
    const int port = service.start(parser.value(portOption).toInt());
    if (port < 0) {
        std::fprintf(stderr, "book-service: cannot listen on 127.0.0.1:%s\n",
                     qPrintable(parser.value(portOption)));
        return 1;
    }
    std::printf("book-service: %d books on %s\n", service.bookCount(),
                qPrintable(service.baseUrl()));
    // Flushed straight away so a script reading through a pipe sees the ready line while the
    // service keeps running.
    std::fflush(stdout);
    // The handlers are installed only after the service listens. Until then, SIGINT and SIGTERM
    // keep their default action.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // No Qt event loop runs here: the main thread polls the flag every 100 ms, so shutdown follows
    // a signal within about that interval.
    while (!g_stop)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    service.stop();
    return 0;
}
