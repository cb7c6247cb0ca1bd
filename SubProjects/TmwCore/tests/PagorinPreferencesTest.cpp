/*
 * Tests a preferences object that holds three layout settings in the user's QSettings store and
 * falls back to defaults when a key is absent: true for auto layout, 800 for the single-page
 * maximum width and 50 for the page space width. Each test runs inside a TmwTest::TempHomes, which
 * the tests rely on so that each case starts with no stored keys. Values are written straight into
 * the store before a PagorinPreferences is made, to check how stored values and text are read, and
 * the setters are checked to read back at once and, after synchronize(), from a new instance.
 */
#include <TmwCore/Services/PagorinPreferences.h>

#include "support/TestSupport.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Writes values straight into the user's store, as another program run would have.
void store(const QString &key, const QVariant &value)
{
    // Same organisation and application names as the store the preferences read. sync() writes the
    // value out before the preferences object is made.
    QSettings settings(QStringLiteral("Tomewick"), QStringLiteral("Tomewick"));
    settings.setValue(key, value);
    settings.sync();
}

} // namespace

TEST(PagorinPreferences, DefaultsUntilTheStoreHoldsAValue)
{
    TmwTest::TempHomes homes;
    PagorinPreferences preferences;
    EXPECT_TRUE(preferences.autoLayoutPageSupported());
    EXPECT_EQ(preferences.singlePageMaxWidth(), 800);
    EXPECT_EQ(preferences.pageSpaceWidth(), 50);
    // instance() gives back one object on every call.
    EXPECT_EQ(&PagorinPreferences::instance(), &PagorinPreferences::instance());
}

TEST(PagorinPreferences, StoredZeroAndFalseWinOverTheDefaults)
{
    TmwTest::TempHomes homes;
    // Zero and false are stored values, not absent ones, so they must not fall back to the
    // defaults of 800, 50 and true.
    store("singlePageMaxWidth", 0);
    store("pageSpaceWidth", 0);
    store("autoLayoutPageSupported", false);
    PagorinPreferences preferences;
    EXPECT_EQ(preferences.singlePageMaxWidth(), 0);
    EXPECT_EQ(preferences.pageSpaceWidth(), 0);
    EXPECT_FALSE(preferences.autoLayoutPageSupported());
}

TEST(PagorinPreferences, StoredTextReadsWithTheStoresConversions)
{
    struct Case
    {
        const char *text;
        bool asBool;
        qint64 asInt;
    };
    // Stored text, read as a bool and as an integer. Leading blanks and a sign are taken and
    // reading stops at the first non-digit, so "  -12px" reads -12. A number reads true when it is
    // not zero, so "00" reads false. Twenty nines overflow and clamp to the qint64 maximum. Word
    // case does not matter ("YES" reads true).
    const Case cases[] = {
        {"true", true, 0},
        {"false", false, 0},
        {"YES", true, 0},
        {"no", false, 0},
        {"1", true, 1},
        {"0", false, 0},
        {"640", true, 640},
        {"  -12px", true, -12},
        {"+007", true, 7},
        {"abc", false, 0},
        {"", false, 0},
        {"00", false, 0},
        {"99999999999999999999", true, std::numeric_limits<qint64>::max()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh TempHomes for each case, so text stored for one case does not reach the next.
        TmwTest::TempHomes homes;
        store("autoLayoutPageSupported", QString::fromUtf8(c.text));
        store("singlePageMaxWidth", QString::fromUtf8(c.text));
        PagorinPreferences preferences;
        EXPECT_EQ(preferences.autoLayoutPageSupported(), c.asBool);
        EXPECT_EQ(preferences.singlePageMaxWidth(), c.asInt);
    }
}

TEST(PagorinPreferences, SettingsReadBackAtOnceAndSurviveSynchronize)
{
    TmwTest::TempHomes homes;
    {
        PagorinPreferences preferences;
        preferences.setAutoLayoutPageSupported(false);
        preferences.setSinglePageMaxWidth(1200);
        // A negative spacing is kept as given, not clamped.
        preferences.setPageSpaceWidth(-4);
        EXPECT_FALSE(preferences.autoLayoutPageSupported());
        EXPECT_EQ(preferences.singlePageMaxWidth(), 1200);
        EXPECT_EQ(preferences.pageSpaceWidth(), -4);
        // Written out before the object goes, so `later` reads the values from the store and not
        // from this instance.
        preferences.synchronize();
    }
    PagorinPreferences later;
    EXPECT_FALSE(later.autoLayoutPageSupported());
    EXPECT_EQ(later.singlePageMaxWidth(), 1200);
    EXPECT_EQ(later.pageSpaceWidth(), -4);
}
