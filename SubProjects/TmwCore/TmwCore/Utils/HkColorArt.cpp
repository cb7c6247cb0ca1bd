/*
 * Picks a background and three text colours from an image. findEdgeColorInImage counts every pixel
 * value, inside or outside m_border's band. The band's most frequent value becomes the background,
 * and interior values are ranked by their band counts. findTextColors keeps candidates on the
 * opposite light/dark side from the background, sorts them and fills primary, secondary and detail
 * with the first that contrast and differ. Empty slots fall back to white on a dark background and
 * black on a light one. processImage stores the four results through the setters.
 */
#include <TmwCore/Utils/HkColorArt.h>

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

// Counts of pixel values, remembering the order in which values were first seen
// so that equal counts come out in a repeatable order.
class PixelCounts
{
public:
    // Reserving for the worst case, where every pixel is a new value, avoids rehashing during the
    // scan.
    explicit PixelCounts(qsizetype capacity) { m_counts.reserve(capacity); }

    // A value joins m_order only on its first sighting, so values() lists each distinct pixel
    // once, in scan order.
    void add(quint32 pixel)
    {
        auto it = m_counts.find(pixel);
        if (it == m_counts.end()) {
            m_counts.insert(pixel, 1);
            m_order.append(pixel);
        } else {
            ++*it;
        }
    }
    qint64 countFor(quint32 pixel) const { return m_counts.value(pixel, 0); }
    const QList<quint32> &values() const { return m_order; }

private:
    QHash<quint32, qint64> m_counts;
    QList<quint32> m_order;
};

void sortLargestFirst(QList<CountedColor> &colors)
{
    // Stable: candidates that compare equal keep their first-seen order from PixelCounts, so
    // repeated runs on one image agree.
    std::stable_sort(colors.begin(), colors.end(),
                     [](const CountedColor &a, const CountedColor &b) { return a.compare(b) < 0; });
}

HkColor fallbackTextColor(bool dark)
{
    return dark ? HkColor::white() : HkColor::black();
}

} // namespace

HkColorArt::HkColorArt(const QImage &inputImage)
    : HkColorArt(inputImage, QSizeF(128, 128), 0)
{ }

HkColorArt::HkColorArt(const QImage &inputImage, const QSizeF &imageSampleSize,
                       qint64 minimunColorCount)
    : m_minimunColorCount(minimunColorCount)
    , m_image(inputImage)
    , m_border {QRectF(QPointF(0, 0), inputImage.deviceIndependentSize()), 10.0}
{
    Q_UNUSED(imageSampleSize);
}

void HkColorArt::processImage()
{
    // Analyses the whole stored image; the sample size given to the constructor plays no part.
    const QMap<QString, HkColor> colors = analyzeImage(m_image);
    setBackgroundColor(colors.value(analyzedBackgroundColor()));
    setPrimaryColor(colors.value(analyzedPrimaryColor()));
    setSecondaryColor(colors.value(analyzedSecondaryColor()));
    setDetailColor(colors.value(analyzedDetailColor()));
}

QList<HkColor> HkColorArt::findTextColors(const QList<HkColor> &colors) const
{
    if (colors.isEmpty())
        return {};
    // The first entry is the background and the rest are text candidates.
    const HkColor background = colors.first();
    const bool dark = background.hca_isDarkColor();
    QList<CountedColor> candidates;
    const qsizetype n = colors.size();
    for (qsizetype i = 1; i < n; ++i)
        candidates.append(CountedColor(colors.at(i), n - i));
    std::optional<HkColor> primary;
    std::optional<HkColor> secondary;
    std::optional<HkColor> detail;
    findTextColors(candidates, primary, secondary, detail, background);
    const HkColor fallback = fallbackTextColor(dark);
    return {background, primary.value_or(fallback), secondary.value_or(fallback),
            detail.value_or(fallback)};
}

void HkColorArt::findTextColors(const QList<CountedColor> &colors,
                                std::optional<HkColor> &primaryColor,
                                std::optional<HkColor> &secondaryColor,
                                std::optional<HkColor> &detailColor,
                                const HkColor &backgroundColor) const
{
    const bool dark = backgroundColor.hca_isDarkColor();
    QList<CountedColor> sorted;
    for (const CountedColor &candidate : colors) {
        // Saturation is raised before the light/dark test, so any text colour returned is the
        // raised version, not the pixel as seen.
        const HkColor saturated = candidate.color().hca_colorWithMinimumSaturation(0.15);
        // A dark background keeps light colours, a light one dark colours.
        if (saturated.hca_isDarkColor() != dark)
            sorted.append(CountedColor(saturated, candidate.count()));
    }
    sortLargestFirst(sorted);

    for (const CountedColor &candidate : sorted) {
        const HkColor color = candidate.color();
        // Each candidate can only fill the first empty slot. One rejected for primary is never
        // retried for secondary or detail.
        if (!primaryColor) {
            if (color.hca_isContrastingColor(backgroundColor))
                primaryColor = color;
        } else if (!secondaryColor) {
            if (primaryColor->hca_isDistinct(color)
                && color.hca_isContrastingColor(backgroundColor))
                secondaryColor = color;
        } else if (!detailColor) {
            if (secondaryColor->hca_isDistinct(color) && primaryColor->hca_isDistinct(color)
                && color.hca_isContrastingColor(backgroundColor)) {
                detailColor = color;
                // Stops after detail, since every slot is then filled.
                break;
            }
        } else {
            break;
        }
    }
}

QImage HkColorArt::resizeImage(const QImage &image, const QSizeF &targetSize) const
{
    const QSizeF size = image.deviceIndependentSize();
    const double widthRatio = targetSize.width() / size.width();
    const double heightRatio = targetSize.height() / size.height();
    // The smaller ratio fits the whole image inside the target and keeps its shape: 256×128 into
    // 128×128 gives ratios 0.5 and 1, so the factor is 0.5.
    const double factor = heightRatio < widthRatio ? heightRatio : widthRatio;
    // An empty image has size 0, making the ratios infinite or NaN; those, and null images, answer
    // a null QImage.
    if (image.isNull() || !std::isfinite(factor) || factor <= 0)
        return QImage();
    QImage resized = image;
    // Only the device pixel ratio changes, never the pixels: ratio 1 with factor 0.5 becomes 2, so
    // the 256×128 image reports 128×64.
    resized.setDevicePixelRatio(image.devicePixelRatio() / factor);
    return resized;
}

QMap<QString, HkColor> HkColorArt::analyzeImage(const QImage &image) const
{
    QList<CountedColor> candidates;
    // Also fills candidates, which findTextColors then ranks.
    const HkColor background = findEdgeColorInImage(image, candidates);
    const bool dark = background.hca_isDarkColor();
    std::optional<HkColor> primary;
    std::optional<HkColor> secondary;
    std::optional<HkColor> detail;
    findTextColors(candidates, primary, secondary, detail, background);
    const HkColor fallback = fallbackTextColor(dark);
    return {
        {analyzedBackgroundColor(), background},
        {analyzedPrimaryColor(), primary.value_or(fallback)},
        {analyzedSecondaryColor(), secondary.value_or(fallback)},
        {analyzedDetailColor(), detail.value_or(fallback)},
    };
}

HkColor HkColorArt::findEdgeColorInImage(const QImage &image, QList<CountedColor> &colors) const
{
    // Premultiplied, so a half-transparent pixel reads darker through fromArgb32 than its straight
    // colour.
    const QImage bitmap = createBitmapContextFromImage(image);
    const int width = bitmap.width();
    const int height = bitmap.height();
    // The band is reserved for height values and the interior for width × height, its worst case.
    PixelCounts band(height);
    PixelCounts interior(qsizetype(width) * height);
    for (int y = 0; y < height; ++y) {
        // Each scan line holds one QRgb per pixel because the format is 32-bit ARGB.
        const auto *row = reinterpret_cast<const QRgb *>(bitmap.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (m_border.isPointInBorder(QPointF(x, y)))
                band.add(row[x]);
            else
                interior.add(row[x]);
        }
    }

    // Text candidates rank by how often their colour shows in the band.
    for (const quint32 pixel : interior.values()) {
        // An interior value that never appears in the band counts 0. With the default minimum of 0
        // it still passes this test, ranked last.
        const qint64 count = band.countFor(pixel);
        if (count >= m_minimunColorCount)
            colors.append(CountedColor(HkColor::fromArgb32(pixel), count));
    }

    QList<CountedColor> edges;
    for (const quint32 pixel : band.values()) {
        const qint64 count = band.countFor(pixel);
        // Band values must exceed the minimum strictly; at 0, every band value seen at least once
        // qualifies.
        if (count > m_minimunColorCount)
            edges.append(CountedColor(HkColor::fromArgb32(pixel), count));
    }
    sortLargestFirst(edges);

    // With no qualifying band pixels, for example an empty image, the background is white.
    if (edges.isEmpty())
        return HkColor::white();
    const CountedColor &leader = edges.first();
    if (!leader.color().hca_isBlackOrWhite())
        return leader.color();
    // A black or white frame gives way to a well-represented coloured one.
    for (qsizetype i = 1; i < edges.size(); ++i) {
        const CountedColor &next = edges.at(i);
        // A black or white leader yields only to a colour whose count is above 40% of its own.
        // Example: leader black 1000, next blue 500 gives 0.5, so blue wins; blue 400 gives 0.4
        // and stops the search.
        if (double(next.count()) / double(leader.count()) <= 0.4)
            break;
        if (!next.color().hca_isBlackOrWhite())
            return next.color();
    }
    // Every well-represented alternative was black or white as well, so the leader stays.
    return leader.color();
}

QImage HkColorArt::createBitmapContextFromImage(const QImage &image) const
{
    // ARGB32 premultiplied: one 32-bit value per pixel, first row at the top.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
