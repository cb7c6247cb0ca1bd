/*
 * Backs TMW_ASSERT: reports failed soft assertions at error level through the shared logger, and
 * tells whether the caller runs on the application's thread.
 */
#include <TmwCore/Utils/SoftAssert.h>

#include <TmwCore/Utils/Logger.h>

#include <QCoreApplication>
#include <QThread>

bool isGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void softAssertFailed(const char *condition, const char *function, const char *file, int line)
{
    // The caller's location goes both into the text and into the logger's source fields.
    logger().log(LogLevel::Error,
                 QStringLiteral("SOFT ASSERT: \"%1\" in %2:%3")
                     .arg(QLatin1String(condition), QLatin1String(file))
                     .arg(line),
                 function, file, line);
}
