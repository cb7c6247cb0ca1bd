/*
 * Installs a QTranslator for each ".qm" file compiled into the resources that suits the locale's
 * UI languages, ordered so that the more preferred languages are installed later and looked up
 * first. A function-local list remembers what it installed, so a later call first removes and
 * deletes those translators before loading the new set; QPointer entries skip any the application
 * destroyed meanwhile.
 */
#include <TmwCore/Utils/Translations.h>

#include <TmwCore/Utils/Logger.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QPointer>
#include <QTranslator>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

std::vector<QPointer<QTranslator>> &installed()
{
    // QPointer turns null when a translator is deleted elsewhere, so the cleanup loop never
    // deletes one twice.
    static std::vector<QPointer<QTranslator>> translators;
    return translators;
}

// "TmwCore_zh_CN.qm" -> "zh_CN"; "" when the file names no language.
QString languageOf(const QString &path)
{
    const QString base = QFileInfo(path).completeBaseName();
    // Everything after the first underscore is taken as the language.
    const qsizetype underscore = base.indexOf(u'_');
    return underscore < 0 ? QString() : base.mid(underscore + 1);
}

// The rank of a file: 0 = not for this locale, 1 = English or unnamed fallback,
// higher = the user prefers it more. Translators installed later win.
int rankOf(const QString &path, const QStringList &uiLanguages)
{
    const QString language = languageOf(path);
    if (language.isEmpty())
        return 1;
    const QLocale fileLocale(language);
    for (qsizetype i = 0; i < uiLanguages.size(); ++i) {
        const QLocale wanted(uiLanguages.at(i));
        // Only the language is compared, so a "zh_CN" file also matches a "zh-TW" preference;
        // QLocale::C, what an unknown name parses to, never matches. With {"de-DE", "en-US"} a
        // German file ranks 2+2-0 = 4, an English one 2+2-1 = 3.
        if (wanted.language() == fileLocale.language() && wanted.language() != QLocale::C)
            return int(2 + uiLanguages.size() - i);
    }
    // English files the user did not ask for still go in at rank 1, beneath everything, as the
    // fallback.
    return fileLocale.language() == QLocale::English ? 1 : 0;
}

} // namespace

QStringList Translations::installAll(const QLocale &locale)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        TMW_LOG_WARNING(QStringLiteral("No application object: translations not installed"));
        return {};
    }
    // Translators from an earlier call are taken off and freed before the new set goes in.
    for (const QPointer<QTranslator> &translator : installed()) {
        if (translator) {
            QCoreApplication::removeTranslator(translator);
            delete translator.data();
        }
    }
    installed().clear();

    const QStringList uiLanguages = locale.uiLanguages();
    std::vector<std::pair<int, QString>> files;
    QDirIterator it(QStringLiteral(":/"), {QStringLiteral("*.qm")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (const int rank = rankOf(path, uiLanguages); rank > 0)
            files.emplace_back(rank, path);
    }
    // By rank, then by path so the order does not depend on the resource tree.
    std::sort(files.begin(), files.end());

    QStringList paths;
    for (const auto &[rank, path] : files) {
        auto *translator = new QTranslator(app); // owned by the application
        // A file that fails is freed at once and left out of both installed() and the answered
        // paths.
        if (!translator->load(path) || !QCoreApplication::installTranslator(translator)) {
            TMW_LOG_WARNING(QStringLiteral("Cannot install translation %1").arg(path));
            delete translator;
            continue;
        }
        installed().emplace_back(translator);
        paths.append(path);
    }
    TMW_LOG_DEBUG(QStringLiteral("Translations installed: %1").arg(paths.join(u", ")));
    return paths;
}
