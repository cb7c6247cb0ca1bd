/*
 * Builds the About window's AppInfo from the application's name and version, compile-time
 * TMW_APP_* values and two Qt resources. It also gives the application its name, version and
 * window icon, which bundle() later reads back.
 */
#include <Tomewick/AppInfo.h>

#include <TmwCore/Utils/WebFetch.h>

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QStringDecoder>

namespace {
const QString kIconPath = QStringLiteral(":/Tomewick/images/AppIcon.png");
const QString kDisclaimerPath = QStringLiteral(":/Tomewick/disclaimer.note");
} // namespace

AppInfo AppInfo::bundle()
{
    AppInfo info;
    // Qt answers the executable's name when none was set, as the process name would be.
    info.name = QCoreApplication::applicationName();
    info.version = QCoreApplication::applicationVersion();
    // These come from build macros, which must expand to string literals for QStringLiteral.
    info.copyright = QStringLiteral(TMW_APP_COPYRIGHT);
    info.website = QStringLiteral(TMW_APP_WEBSITE);
    info.email = QStringLiteral(TMW_APP_EMAIL);
    // A missing or unreadable resource leaves a null image, with no error raised.
    info.icon = QImage(kIconPath);
    info.disclaimer = readDisclaimer(kDisclaimerPath);
    return info;
}

void AppInfo::applyToApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral(TMW_APP_NAME));
    QCoreApplication::setApplicationName(QStringLiteral(TMW_APP_NAME));
    QCoreApplication::setApplicationVersion(QStringLiteral(TMW_APP_VERSION));
    // The icon is set only when the application object is a QGuiApplication or a subclass; a plain
    // QCoreApplication, or none, skips it.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::setWindowIcon(QIcon(kIconPath));
}

QUrl AppInfo::websiteUrl() const
{
    // StrictMode makes a malformed string an invalid URL instead of a corrected one, and isWebUrl
    // then decides.
    const QUrl url(website, QUrl::StrictMode);
    if (!WebFetch::isWebUrl(url))
        return {};
    return url;
}

QString AppInfo::readDisclaimer(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    // Any invalid UTF-8 sequence empties the whole text rather than leaving it partly replaced.
    if (decoder.hasError())
        return {};
    return text;
}
