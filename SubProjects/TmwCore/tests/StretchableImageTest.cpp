/*
 * Checks the two image-stretching helpers. The nine-part helper keeps the four corners pixel for
 * pixel, stretches the edges along their length and fills the centre. The three-part helper keeps
 * the left and right caps and stretches the middle columns. A patterned source lets any copied
 * pixel be traced to its region, and a table of bad insets, sources and targets pins which inputs
 * give a blank image at the asked size and which give a null image.
 */
#include <TmwCore/Utils/StretchableImage.h>

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr QRgb kCentre = 0xff3366ccu;
constexpr QRgb kEdge = 0xff22aa22u;

// A 30 × 30 source with 10-pixel caps: every corner pixel unique, the edges
// constant along their stretching direction, a one-colour centre.
QImage patterned()
{
    QImage image(30, 30, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            const bool midX = x >= 10 && x < 20;
            const bool midY = y >= 10 && y < 20;
            // Corner pixels depend on both x and y, so no two match; the largest channel value, 29
            // × 8 = 232, stays within a byte.
            QRgb value = qRgba(x * 8, y * 8, 255 - x - y, 255);
            if (midX && midY)
                value = kCentre;
            else if (midX) // top and bottom edges vary only along y
                value = qRgba(0, y * 8, 0, 255);
            else if (midY) // left and right edges vary only along x
                value = qRgba(x * 8, 0, 0, 255);
            image.setPixel(x, y, value);
        }
    }
    return image;
}

bool sameArea(const QImage &a, const QRect &areaA, const QImage &b, const QPoint &atB)
{
    // Compares a rectangle of a with the same-size rectangle of b whose top-left corner is atB.
    return a.copy(areaA) == b.copy(QRect(atB, areaA.size()));
}

bool isBlank(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Zero means fully transparent black in every channel; a null image has no pixels and
            // so counts as blank.
            if (image.pixel(x, y) != 0)
                return false;
        }
    }
    return true;
}

} // namespace

TEST(StretchableImage, NinePartsKeepCornersAndStretchTheRest)
{
    const QImage source = patterned();
    // A 100 × 40 target leaves the stretched top and bottom edges 100 − 20 = 80 wide and the side
    // edges 40 − 20 = 20 high.
    const QImage result = StretchableImage::stretchableImageWithSize(source, QSizeF(100, 40),
                                                                     QMarginsF(10, 10, 10, 10));
    ASSERT_EQ(result.size(), QSize(100, 40));
    // Corners pixel for pixel.
    EXPECT_TRUE(sameArea(source, QRect(0, 0, 10, 10), result, QPoint(0, 0)));
    EXPECT_TRUE(sameArea(source, QRect(20, 0, 10, 10), result, QPoint(90, 0)));
    EXPECT_TRUE(sameArea(source, QRect(0, 20, 10, 10), result, QPoint(0, 30)));
    EXPECT_TRUE(sameArea(source, QRect(20, 20, 10, 10), result, QPoint(90, 30)));
    // Edges stretched along themselves: top 80 × 10, left 10 × 20.
    for (int x = 10; x < 90; ++x) {
        for (int y = 0; y < 10; ++y) {
            // Because an edge is constant along its stretch, source column 15 stands for every
            // column of the top and bottom edges.
            ASSERT_EQ(result.pixel(x, y), source.pixel(15, y)) << x << "," << y;
            ASSERT_EQ(result.pixel(x, 30 + y), source.pixel(15, 20 + y)) << x << "," << y;
        }
    }
    for (int y = 10; y < 30; ++y) {
        for (int x = 0; x < 10; ++x) {
            ASSERT_EQ(result.pixel(x, y), source.pixel(x, 15)) << x << "," << y;
            ASSERT_EQ(result.pixel(90 + x, y), source.pixel(20 + x, 15)) << x << "," << y;
        }
    }
    // Centre 80 × 20.
    EXPECT_EQ(result.copy(10, 10, 80, 20), [] {
        QImage centre(80, 20, QImage::Format_ARGB32_Premultiplied);
        centre.fill(kCentre);
        return centre;
    }());
}

TEST(StretchableImage, NinePartsEdgeCases)
{
    const QImage source = patterned();
    // The same size gives the source back; insets 0 stretch the whole source.
    EXPECT_EQ(StretchableImage::stretchableImageWithSize(source, QSizeF(30, 30),
                                                         QMarginsF(10, 10, 10, 10)),
              source);
    QImage plain(4, 4, QImage::Format_ARGB32_Premultiplied);
    plain.fill(kEdge);
    QImage expected(50, 20, QImage::Format_ARGB32_Premultiplied);
    expected.fill(kEdge);
    // With zero insets the whole 4 × 4 source becomes the stretched centre.
    EXPECT_EQ(StretchableImage::stretchableImageWithSize(plain, QSizeF(50, 20), QMarginsF()),
              expected);

    // Alpha is copied, not blended over anything.
    QImage translucent(2, 2, QImage::Format_ARGB32_Premultiplied);
    translucent.fill(qPremultiply(qRgba(200, 0, 0, 100)));
    const QImage copied
        = StretchableImage::stretchableImageWithSize(translucent, QSizeF(6, 6), QMarginsF());
    // A premultiplied translucent pixel comes out unchanged, which would not hold if it were drawn
    // over a filled background.
    EXPECT_EQ(copied.pixel(3, 3), translucent.pixel(0, 0));

    struct Case
    {
        const char *what;
        QImage source;
        QSizeF size;
        QMarginsF insets;
        QSize blankSize; // empty: a null image
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Insets that together exceed the source or the target, negative or NaN insets, and empty
    // sources give a blank image of the asked size; an empty or negative target gives a null
    // image. For "insets taller than the target", 10 + 10 exceeds the target height of 15.
    const Case cases[] = {
        {"insets wider than the source", source, {100, 40}, {20, 0, 20, 0}, {100, 40}},
        {"insets taller than the target", source, {100, 15}, {0, 10, 0, 10}, {100, 15}},
        {"negative inset", source, {100, 40}, {-5, 0, 0, 0}, {100, 40}},
        {"not-a-number inset", source, {100, 40}, {nan, 0, 0, 0}, {100, 40}},
        {"no source", QImage(), {12, 8}, {}, {12, 8}},
        {"zero source", QImage(0, 0, QImage::Format_ARGB32), {12, 8}, {}, {12, 8}},
        {"no target", source, {0, 0}, {}, {}},
        {"negative target", source, {-10, 5}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QImage image = StretchableImage::stretchableImageWithSize(c.source, c.size, c.insets);
        EXPECT_EQ(image.isNull(), c.blankSize.isEmpty());
        EXPECT_EQ(image.size(), c.blankSize.isEmpty() ? QSize(0, 0) : c.blankSize);
        EXPECT_TRUE(isBlank(image));
    }
}

TEST(StretchableImage, ThreeParts)
{
    const QImage source = patterned();
    const QImage result = StretchableImage::stretchableImageWithLeftCapWidth(source, 10, 50, 10);
    // A left cap of 10, a middle of 50 and a right cap of 10 make 70 columns, and the height stays
    // the source's 30.
    ASSERT_EQ(result.size(), QSize(70, 30));
    EXPECT_TRUE(sameArea(source, QRect(0, 0, 10, 30), result, QPoint(0, 0)));
    EXPECT_TRUE(sameArea(source, QRect(20, 0, 10, 30), result, QPoint(60, 0)));
    // The middle 50 comes from source columns 10 to 20, rows kept.
    for (int x = 10; x < 60; ++x) {
        for (int y = 0; y < 30; ++y)
            ASSERT_EQ(result.pixel(x, y), source.pixel(15, y)) << x << "," << y;
    }

    // No left cap: the result starts with the middle.
    const QImage noLeft = StretchableImage::stretchableImageWithLeftCapWidth(source, 0, 40, 10);
    ASSERT_EQ(noLeft.size(), QSize(50, 30));
    // With no left cap, the first result column comes from source column 0.
    EXPECT_EQ(noLeft.pixel(0, 15), source.pixel(0, 15));
    EXPECT_TRUE(sameArea(source, QRect(20, 0, 10, 30), noLeft, QPoint(40, 0)));

    // Caps wider than the source: blank at the asked size; no width: null.
    const QImage tooWide = StretchableImage::stretchableImageWithLeftCapWidth(source, 20, 10, 20);
    // Caps of 20 + 20 exceed the 30-column source, so the result is blank but still 20 + 10 + 20 =
    // 50 wide.
    EXPECT_EQ(tooWide.size(), QSize(50, 30));
    EXPECT_TRUE(isBlank(tooWide));
    EXPECT_TRUE(StretchableImage::stretchableImageWithLeftCapWidth(source, 0, 0, 0).isNull());
    EXPECT_TRUE(StretchableImage::stretchableImageWithLeftCapWidth(QImage(), 1, 2, 3).isNull());
}
