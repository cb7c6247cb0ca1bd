#pragma once

#include <TmwCore/Utils/Border.h>
#include <TmwCore/Utils/CountedColor.h>
#include <TmwCore/Utils/HkColor.h>

#include <QImage>
#include <QList>
#include <QMap>
#include <QSizeF>
#include <QString>

#include <optional>

// Chooses the colours to present a picture (a book cover) with: the background
// from the picture's outer band and three text colours (primary, secondary,
// detail) that contrast with it and differ from one another. Create it, adjust
// `border` or `minimunColorCount` if wanted, call processImage(), read the colours.
// A picture without pixels gives a white background and black text.
class HkColorArt final
{
public:
    explicit HkColorArt(const QImage &inputImage);
    // The sample size is accepted for callers that pass one; the analysis always
    // reads the whole picture.
    HkColorArt(const QImage &inputImage, const QSizeF &imageSampleSize, qint64 minimunColorCount);

    qint64 minimunColorCount() const { return m_minimunColorCount; }
    void setMinimunColorCount(qint64 count) { m_minimunColorCount = count; }
    QImage image() const { return m_image; }
    void setImage(const QImage &image) { m_image = image; }
    std::optional<HkColor> backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const std::optional<HkColor> &color) { m_backgroundColor = color; }
    std::optional<HkColor> primaryColor() const { return m_primaryColor; }
    void setPrimaryColor(const std::optional<HkColor> &color) { m_primaryColor = color; }
    std::optional<HkColor> secondaryColor() const { return m_secondaryColor; }
    void setSecondaryColor(const std::optional<HkColor> &color) { m_secondaryColor = color; }
    std::optional<HkColor> detailColor() const { return m_detailColor; }
    void setDetailColor(const std::optional<HkColor> &color) { m_detailColor = color; }
    // Set at creation from the picture's size; setImage() leaves it alone.
    Border border() const { return m_border; }
    void setBorder(const Border &border) { m_border = border; }

    // Keys of the four colours in the analysis's result map.
    QString analyzedBackgroundColor() const { return QStringLiteral("analyzedBackgroundColor"); }
    QString analyzedPrimaryColor() const { return QStringLiteral("analyzedPrimaryColor"); }
    QString analyzedSecondaryColor() const { return QStringLiteral("analyzedSecondaryColor"); }
    QString analyzedDetailColor() const { return QStringLiteral("analyzedDetailColor"); }

    // Analyses `image` and sets all four colours.
    void processImage();
    // [background, primary, secondary, detail] for a palette whose first colour is
    // the background and whose later colours rank lower the later they come; a
    // missing text colour is white on a dark background, black on a light one.
    // Empty for an empty palette.
    QList<HkColor> findTextColors(const QList<HkColor> &colors) const;
    // Fills each empty slot it can choose from the candidates; filled slots stay.
    void findTextColors(const QList<CountedColor> &colors, std::optional<HkColor> &primaryColor,
                        std::optional<HkColor> &secondaryColor, std::optional<HkColor> &detailColor,
                        const HkColor &backgroundColor) const;
    // The same pixels shown at a size fitted into the target (through the device
    // pixel ratio); null when the image or the target has no area.
    QImage resizeImage(const QImage &image, const QSizeF &targetSize) const;

private:
    QMap<QString, HkColor> analyzeImage(const QImage &image) const;
    HkColor findEdgeColorInImage(const QImage &image, QList<CountedColor> &colors) const;
    QImage createBitmapContextFromImage(const QImage &image) const;

    qint64 m_minimunColorCount = 0;
    QImage m_image;
    std::optional<HkColor> m_backgroundColor;
    std::optional<HkColor> m_primaryColor;
    std::optional<HkColor> m_secondaryColor;
    std::optional<HkColor> m_detailColor;
    Border m_border;
};
