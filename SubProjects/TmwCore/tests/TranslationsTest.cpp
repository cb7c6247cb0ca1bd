/*
 * Checks Translations::installAll: the English core catalog is installed for any locale, and a
 * catalog for the user's language is stacked on top when one exists. It returns the resource paths
 * it installed, and a new call replaces the earlier set. Each test ends with a bare installAll()
 * so later tests start from the default set.
 */
#include <TmwCore/Utils/Translations.h>

#include <QCoreApplication>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

const QString kCoreEnglish = QStringLiteral(":/TmwCore/i18n/TmwCore_en.qm");
const QString kTestRussian = QStringLiteral(":/TmwCoreTests/i18n/TmwCoreTests_ru.qm");

} // namespace

TEST(Translations, EnglishIsInstalledForEveryLocale)
{
    for (const QLocale &locale : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::German, QLocale::Germany)}) {
        SCOPED_TRACE(locale.name().toStdString());
        // No catalog matches these locales, so English alone is installed.
        EXPECT_EQ(Translations::installAll(locale), QStringList {kCoreEnglish});
        EXPECT_EQ(qtTrId("Last Year"), QStringLiteral("Last year"));
        EXPECT_EQ(qtTrId("Yesterday"), QStringLiteral("Yesterday"));
    }
    // Restores the default set for the following tests.
    Translations::installAll();
}

TEST(Translations, UserLanguageGoesOnTopOfEnglish)
{
    EXPECT_EQ(Translations::installAll(QLocale(QLocale::Russian, QLocale::Russia)),
              (QStringList {kCoreEnglish, kTestRussian}));
    EXPECT_EQ(qtTrId("Yesterday"), QStringLiteral("Вчера"));
    EXPECT_EQ(qtTrId("Last Year"), QStringLiteral("Last year")); // English fills the gaps

    // Installing again replaces the earlier set instead of stacking it.
    EXPECT_EQ(Translations::installAll(QLocale::c()), QStringList {kCoreEnglish});
    EXPECT_EQ(qtTrId("Yesterday"), QStringLiteral("Yesterday"));
    Translations::installAll();
}

TEST(Translations, MissingIdReadsAsTheId)
{
    EXPECT_EQ(qtTrId("BookSource_nowhere"), QStringLiteral("BookSource_nowhere"));
    // An unknown id comes back unchanged, and the count argument is not filled into it.
    EXPECT_EQ(qtTrId("%d fortnights ago", 3), QStringLiteral("%d fortnights ago"));
}
