/*
 * Tests HkColor's colour predicates, its HSB conversion and minimum saturation, the Border band
 * geometry, CountedColor ordering, and HkColorArt's choice of one background and three text
 * colours from a picture. The helpers build ARGB32 premultiplied images. Each image is either
 * filled with one colour or painted with exact pixel counts inside and outside the default border
 * band, so each case controls how often every colour occurs. Each HkColorArt case builds the art
 * and checks that no colour is set before processImage(). It then compares all four results
 * channel by channel within 1e-9.
 */
#include <TmwCore/Utils/HkColorArt.h>

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr QRgb kNavy = 0xff000080;
constexpr QRgb kBeige = 0xfff5f0dc;
constexpr QRgb kWhite = 0xffffffff;
constexpr QRgb kBlack = 0xff000000;
constexpr QRgb kRed = 0xffff0000;
constexpr QRgb kBlue = 0xff0000ff;
constexpr QRgb kGreen = 0xff00ff00;
constexpr QRgb kYellow = 0xffffff00;
constexpr QRgb kLightGrey = 0xffcccccc;
constexpr QRgb kSky = 0xff99e6ff;
constexpr QRgb kDarkRed = 0xff800000;
constexpr QRgb kDarkGreen = 0xff006400;

// Expected colours come from the same ARGB constants that paint the images, so a match means the
// pixel's colour came through unchanged.
HkColor pixel(QRgb value)
{
    return HkColor::fromArgb32(value);
}

QImage filled(int width, int height, QRgb colour)
{
    // Every constant above has alpha ff, so premultiplication leaves their channels as written.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// A 40 × 40 picture whose default band (rows and columns 0…10 and 30…39, 1239
// pixels) is painted in scan order with the given colours and counts, the last
// colour taking what is left; the 19 × 19 interior is painted in the same way.
QImage banded(const std::vector<std::pair<QRgb, int>> &band,
              const std::vector<std::pair<QRgb, int>> &interior)
{
    QImage image = filled(40, 40, kWhite);
    const auto paint = [&image](const std::vector<std::pair<QRgb, int>> &plan, bool inBand) {
        std::size_t index = 0;
        int used = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                // For a 40 × 40 image the interior is x and y in 11…29, which is 19 × 19 = 361
                // pixels. That leaves 1600 − 361 = 1239 band pixels, the total the band plans
                // below add up to.
                const bool isBand = x <= 10 || x >= 30 || y <= 10 || y >= 30;
                if (isBand != inBand)
                    continue;
                // This moves to the next colour once the current one has used its count, but never
                // past the last entry. The last entry therefore takes whatever remains: {{kRed,
                // 1}} paints all 361 interior pixels red.
                while (index + 1 < plan.size() && used >= plan[index].second) {
                    ++index;
                    used = 0;
                }
                image.setPixel(x, y, plan[index].first);
                ++used;
            }
        }
    };
    // Band and interior are painted in separate passes, and each pass starts its own plan from the
    // first matching pixel in scan order.
    paint(band, true);
    paint(interior, false);
    return image;
}

// Holds the four results HkColorArt is expected to produce, in the order its getters are checked.
struct Expected
{
    HkColor background;
    HkColor primary;
    HkColor secondary;
    HkColor detail;
};

// SCOPED_TRACE labels which of the four slots failed, since all four are compared with the same
// per-channel tolerance.
void expectNear(const HkColor &actual, const HkColor &expected, const char *what)
{
    SCOPED_TRACE(what);
    EXPECT_NEAR(actual.red(), expected.red(), 1e-9);
    EXPECT_NEAR(actual.green(), expected.green(), 1e-9);
    EXPECT_NEAR(actual.blue(), expected.blue(), 1e-9);
    EXPECT_NEAR(actual.alpha(), expected.alpha(), 1e-9);
}

void expectColours(const HkColorArt &art, const Expected &expected)
{
    // The ASSERT returns from the helper before any empty optional is dereferenced below.
    ASSERT_TRUE(art.backgroundColor() && art.primaryColor() && art.secondaryColor()
                && art.detailColor());
    expectNear(*art.backgroundColor(), expected.background, "background");
    expectNear(*art.primaryColor(), expected.primary, "primary");
    expectNear(*art.secondaryColor(), expected.secondary, "secondary");
    expectNear(*art.detailColor(), expected.detail, "detail");
}

} // namespace

TEST(HkColor, PredicatesOnKnownColours)
{
    const HkColor white = HkColor::white();
    const HkColor black = HkColor::black();
    // Red at luminance 0.2126 counts as dark and green at 0.7152 as light, so the dark threshold
    // lies between those two values.
    EXPECT_TRUE(black.hca_isDarkColor());
    EXPECT_FALSE(white.hca_isDarkColor());
    EXPECT_TRUE(pixel(kRed).hca_isDarkColor()); // luminance 0.2126
    EXPECT_FALSE(pixel(kGreen).hca_isDarkColor()); // luminance 0.7152

    EXPECT_TRUE(white.hca_isBlackOrWhite());
    EXPECT_TRUE(black.hca_isBlackOrWhite());
    // The limits are exclusive. A single channel at 0.91 already stops a colour counting as white,
    // and a single channel at 0.09 stops it counting as black.
    EXPECT_TRUE(HkColor(0.92, 0.95, 0.99).hca_isBlackOrWhite());
    EXPECT_FALSE(HkColor(0.91, 0.95, 0.99).hca_isBlackOrWhite()); // strictly above 0.91
    EXPECT_FALSE(HkColor(0.05, 0.05, 0.09).hca_isBlackOrWhite()); // strictly below 0.09
    EXPECT_TRUE(HkColor(0, 0, 0, 0).hca_isBlackOrWhite());

    EXPECT_TRUE(white.hca_isContrastingColor(black)); // ratio 21
    EXPECT_TRUE(black.hca_isContrastingColor(white));
    EXPECT_FALSE(pixel(kNavy).hca_isContrastingColor(pixel(kNavy))); // ratio 1

    struct Distinct
    {
        const char *what;
        HkColor a;
        HkColor b;
        bool distinct;
    };
    // In these rows two greys are not distinct even about 0.7 apart. An alpha change makes reds
    // distinct but not greys, and red set against a grey is distinct. Each row is checked in both
    // orders.
    const Distinct rows[] = {
        {"greys far apart", HkColor(0.1, 0.1, 0.1), HkColor(0.8, 0.81, 0.79), false},
        {"reds differing in alpha", HkColor(1, 0, 0, 1), HkColor(1, 0, 0, 0.8), true},
        {"greys differing in alpha", HkColor(0.5, 0.5, 0.5, 1), HkColor(0.5, 0.5, 0.5, 0.8), false},
        {"red and blue", pixel(kRed), pixel(kBlue), true},
        {"grey and red", HkColor(0.5, 0.5, 0.5), HkColor(0.9, 0.2, 0.2), true},
        {"close reds", HkColor(1, 0, 0), HkColor(0.9, 0.1, 0.05), false},
    };
    for (const Distinct &row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.a.hca_isDistinct(row.b), row.distinct);
        EXPECT_EQ(row.b.hca_isDistinct(row.a), row.distinct);
    }
}

TEST(HkColor, HsbRoundTripAndMinimumSaturation)
{
    struct Row
    {
        HkColor rgb;
        double hue;
        double saturation;
        double brightness;
    };
    // Hue is a fraction of a turn in 0…1: green is 1/3, blue 2/3 and magenta 5/6.
    const Row rows[] = {
        {HkColor(1, 0, 0), 0, 1, 1},           {HkColor(0, 1, 0), 1.0 / 3, 1, 1},
        {HkColor(0, 0, 0.5), 2.0 / 3, 1, 0.5}, {HkColor(1, 0, 1), 5.0 / 6, 1, 1},
        {HkColor(0.5, 0.5, 0.5), 0, 0, 0.5}, // a grey has hue 0, not −1
        {HkColor(0, 0, 0), 0, 0, 0},
    };
    for (const Row &row : rows) {
        // Outputs start at −1, so a component that getHsb left unwritten shows up as a mismatch.
        double h = -1;
        double s = -1;
        double b = -1;
        row.rgb.getHsb(&h, &s, &b);
        EXPECT_NEAR(h, row.hue, 1e-12);
        EXPECT_NEAR(s, row.saturation, 1e-12);
        EXPECT_NEAR(b, row.brightness, 1e-12);
        // Converting back with the computed h, s and b must restore each channel within 1e-12,
        // greys and black included.
        const HkColor back = HkColor::fromHsb(h, s, b, row.rgb.alpha());
        EXPECT_NEAR(back.red(), row.rgb.red(), 1e-12);
        EXPECT_NEAR(back.green(), row.rgb.green(), 1e-12);
        EXPECT_NEAR(back.blue(), row.rgb.blue(), 1e-12);
    }

    // A grey is raised to the minimum with hue (0) and brightness kept, alpha too.
    const HkColor raised = HkColor(0.8, 0.8, 0.8, 0.5).hca_colorWithMinimumSaturation(0.15);
    EXPECT_NEAR(raised.red(), 0.8, 1e-12);
    EXPECT_NEAR(raised.green(), 0.68, 1e-12);
    EXPECT_NEAR(raised.blue(), 0.68, 1e-12);
    EXPECT_EQ(raised.alpha(), 0.5);
    // Saturated enough: the colour itself, unchanged to the last bit.
    const HkColor sky = pixel(kSky);
    // kSky has saturation 1 − 0x99 / 0xff = 0.4, above 0.15, so no change is expected.
    EXPECT_EQ(sky.hca_colorWithMinimumSaturation(0.15), sky);
}

TEST(HkColorArt, BorderBandAndPointSet)
{
    // With a 30 × 30 rect and width 10, a point is in the band up to 10 or from 20 on either axis,
    // both inclusive. Only 11…19 is interior, as the rows check at the edges.
    const Border border {QRectF(0, 0, 30, 30), 10};
    struct Row
    {
        QPointF point;
        bool inBorder;
    };
    const Row rows[] = {
        {{15, 10}, true}, {{15, 11}, false}, {{15, 20}, true}, {{15, 19}, false},
        {{10, 15}, true}, {{11, 15}, false}, {{20, 15}, true}, {{19, 15}, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(row.point.x()).arg(row.point.y()).toStdString());
        EXPECT_EQ(border.isPointInBorder(row.point), row.inBorder);
    }
    // With every side switched off, no point is in the border: not a corner, not the centre, not
    // the far edge.
    Border off = border;
    off.top = off.right = off.bottom = off.left = false;
    for (const QPointF p : {QPointF(0, 0), QPointF(15, 15), QPointF(29, 29)})
        EXPECT_FALSE(off.isPointInBorder(p));

    // 3 × 3 with width 1: every side is 4 × 2 points, overlaps counted per side.
    const QList<QPointF> set = Border {QRectF(0, 0, 3, 3), 1}.createBorderSet();
    ASSERT_EQ(set.size(), 32);
    const QList<QPointF> firstTop = {{0, 0}, {0, 1}, {1, 0}}; // x outer, y inner
    EXPECT_EQ(set.mid(0, 3), firstTop);
    EXPECT_EQ(set.at(8), QPointF(0, 2)); // bottom starts at maxY − width
    EXPECT_EQ(set.at(16), QPointF(2, 0)); // right starts at maxX − width
    EXPECT_EQ(set.at(24), QPointF(0, 0)); // left
    EXPECT_EQ(set.last(), QPointF(1, 3));
    // 2.9 becomes 2 and 1.9 becomes 1, giving 3 points along × 2 across × 4 sides = 24.
    const Border fractional {QRectF(0, 0, 2.9, 2.9), 1.9};
    EXPECT_EQ(fractional.createBorderSet().size(), 3 * 2 * 4); // bounds cut towards zero
    // A negative width in the rect, or a NaN border width, yields no points at all.
    EXPECT_TRUE((Border {QRectF(0, 0, -3, 3), 1}.createBorderSet().isEmpty()));
    EXPECT_TRUE((Border {QRectF(0, 0, 3, 3), std::nan("")}.createBorderSet().isEmpty()));
}

TEST(HkColorArt, CountedColorsCompareByCountDescending)
{
    // compare returns 1 when this count is smaller, so ascending order by compare lists higher
    // counts first. Equal counts give 0 whatever the colours.
    const CountedColor few(HkColor::white(), 2);
    const CountedColor many(HkColor::black(), 9);
    EXPECT_EQ(few.compare(many), 1);
    EXPECT_EQ(many.compare(few), -1);
    EXPECT_EQ(few.compare(CountedColor(HkColor::black(), 2)), 0);
}

TEST(HkColorArt, ChoosesBackgroundAndTextColours)
{
    const HkColor white = HkColor::white();
    const HkColor black = HkColor::black();
    // kLightGrey has channels 0xcc / 0xff = 0.8, so it enters as the same (0.8, 0.68, 0.68) traced
    // in the minimum-saturation test.
    const HkColor raisedGrey = HkColor(0.8, 0.68, 0.68); // light grey at saturation 0.15
    struct Case
    {
        const char *what;
        QImage image;
        Expected expected;
    };
    // In the banded cases the most frequent band colour is black or white. A coloured runner-up
    // takes over at 413 / 826 = 0.5 of white's count and at 250 / 500 = 0.5 of black's. It does
    // not take over at 354 / 885 = 0.4 or 150 / 500 = 0.3, and white at 450 / 500 does not replace
    // black. Empty or zero-size images fall back to a white background with black text.
    const Case cases[] = {
        {"one dark colour", filled(40, 40, kNavy), {pixel(kNavy), white, white, white}},
        {"one light colour", filled(40, 40, kBeige), {pixel(kBeige), black, black, black}},
        // Under 22 pixels every pixel lies in the band: no text candidates.
        {"all band", filled(21, 30, kNavy), {pixel(kNavy), white, white, white}},
        {"fully transparent", filled(30, 30, 0), {HkColor(0, 0, 0, 0), white, white, white}},
        {"no pixels", QImage(), {white, black, black, black}},
        {"zero size", QImage(0, 0, QImage::Format_ARGB32), {white, black, black, black}},
        {"one pixel", filled(1, 1, kDarkGreen), {pixel(kDarkGreen), white, white, white}},
        {"red at half of white's count",
         banded({{kRed, 413}, {kWhite, 826}}, {{kRed, 1}}),
         {pixel(kRed), white, white, white}},
        {"red at 40 % of white's count",
         banded({{kRed, 354}, {kWhite, 885}}, {{kWhite, 1}}),
         {white, black, black, black}},
        {"black, white at 90 %, blue at 30 %",
         banded({{kBlack, 500}, {kWhite, 450}, {kBlue, 150}, {kGreen, 139}}, {{kBlack, 1}}),
         {black, white, white, white}},
        {"black, white at 90 %, blue at 50 %",
         banded({{kBlack, 500}, {kWhite, 450}, {kBlue, 250}, {kGreen, 39}}, {{kBlack, 1}}),
         {pixel(kBlue), white, white, white}},
        // Text colours rank by their count in the band; dark ones are dropped on a
        // dark background, a grey enters raised to saturation 0.15.
        {"light text on navy",
         banded({{kYellow, 30}, {kLightGrey, 20}, {kSky, 10}, {kNavy, 1179}},
                {{kBlack, 50}, {kSky, 50}, {kLightGrey, 50}, {kYellow, 211}}),
         {pixel(kNavy), pixel(kYellow), raisedGrey, pixel(kSky)}},
        {"dark text on beige",
         banded({{kDarkRed, 40}, {kDarkGreen, 30}, {kBlue, 20}, {kBeige, 1149}},
                {{kWhite, 100}, {kBlue, 100}, {kDarkGreen, 100}, {kDarkRed, 61}}),
         {pixel(kBeige), pixel(kDarkRed), pixel(kDarkGreen), pixel(kBlue)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        HkColorArt art(c.image);
        // A freshly built HkColorArt has all four results empty; only processImage() fills them.
        EXPECT_FALSE(art.backgroundColor() || art.primaryColor() || art.secondaryColor()
                     || art.detailColor());
        art.processImage();
        expectColours(art, c.expected);
    }
}

TEST(HkColorArt, MinimumCountSplitsEdgeAndTextCandidates)
{
    // Band = row 0 only: five red pixels. A band colour needs more than the minimum,
    // a text colour at least the minimum.
    HkColorArt art(filled(5, 30, kRed), QSizeF(128, 128), 5);
    // Without a border given, the constructor spans the whole image rect with width 10.
    EXPECT_EQ(art.border().rect, QRectF(0, 0, 5, 30));
    EXPECT_EQ(art.border().width, 10);
    art.setBorder(Border {art.border().rect, 0, true, false, false, false});
    art.processImage();
    // At minimum 5 the five band reds are not more than 5, so no background is found and white is
    // used. Red still qualifies as text with 5 ≥ 5, and the two unfilled slots get black, as in
    // the no-pixel case.
    expectColours(art, {HkColor::white(), pixel(kRed), HkColor::black(), HkColor::black()});

    art.setMinimunColorCount(4);
    art.processImage();
    // At minimum 4 the five band reds exceed it, so red becomes the background. As with the
    // one-colour images, all three text slots become white.
    expectColours(art, {pixel(kRed), HkColor::white(), HkColor::white(), HkColor::white()});
}

TEST(HkColorArt, TextColoursOfAPalette)
{
    HkColorArt art {QImage()};
    // The palette form returns four entries, background first and then primary, secondary and
    // detail. An empty palette returns an empty list.
    EXPECT_TRUE(art.findTextColors(QList<HkColor> {}).isEmpty());
    EXPECT_EQ(
        art.findTextColors({pixel(kNavy)}),
        (QList<HkColor> {pixel(kNavy), HkColor::white(), HkColor::white(), HkColor::white()}));
    // Earlier palette entries rank higher; the dark one cannot stand on navy.
    EXPECT_EQ(art.findTextColors({pixel(kNavy), pixel(kDarkRed), pixel(kSky), pixel(kYellow)}),
              (QList<HkColor> {pixel(kNavy), pixel(kSky), pixel(kYellow), HkColor::white()}));

    // Slots filled on entry stay and count as chosen.
    std::optional<HkColor> primary = pixel(kGreen);
    std::optional<HkColor> secondary;
    std::optional<HkColor> detail;
    // The slot form takes counted colours and the background, and writes only slots that are still
    // empty. Primary keeps green, and yellow (count 3) then sky (2) fill the other two in count
    // order.
    art.findTextColors({CountedColor(pixel(kYellow), 3), CountedColor(pixel(kSky), 2)}, primary,
                       secondary, detail, pixel(kNavy));
    EXPECT_EQ(primary, pixel(kGreen));
    EXPECT_EQ(secondary, pixel(kYellow));
    EXPECT_EQ(detail, pixel(kSky));
}

TEST(HkColorArt, ResizeKeepsThePixelsAndFitsTheSize)
{
    HkColorArt art {QImage()};
    const QImage source = filled(200, 100, kRed);
    // The pixel data stays 200 × 100. Scale min(50 / 200, 50 / 100) = 0.25 gives a
    // device-independent size of 50 × 25, that is, a device pixel ratio of 4.
    const QImage resized = art.resizeImage(source, QSizeF(50, 50));
    EXPECT_EQ(resized.deviceIndependentSize(), QSizeF(50, 25));
    EXPECT_EQ(resized.size(), QSize(200, 100));
    // min(400 / 200, 100 / 100) = 1, so the device-independent size equals the source size.
    EXPECT_EQ(art.resizeImage(source, QSizeF(400, 100)).deviceIndependentSize(), QSizeF(200, 100));
    // A null source, or a target with a zero dimension, yields a null image.
    EXPECT_TRUE(art.resizeImage(QImage(), QSizeF(50, 50)).isNull());
    EXPECT_TRUE(art.resizeImage(source, QSizeF(0, 50)).isNull());
}
