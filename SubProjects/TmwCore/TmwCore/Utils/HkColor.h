#pragma once

#include <QColor>

// A colour as four reals in 0…1 (red, green, blue, alpha) with exact HSB
// conversions, for the cover colour analysis. QColor would round components to
// 16 bits and answers hue −1 for greys; here a grey has hue 0 and a colour made
// from HSB keeps its values. The hca_ tests are the analysis's colour predicates.
class HkColor final
{
public:
    HkColor() = default;
    HkColor(double red, double green, double blue, double alpha = 1.0);

    static HkColor white() { return HkColor(1, 1, 1, 1); }
    static HkColor black() { return HkColor(0, 0, 0, 1); }
    // Hue, saturation and brightness in 0…1; a hue of 1 is the same as 0.
    static HkColor fromHsb(double hue, double saturation, double brightness, double alpha = 1.0);
    // The colour of one pixel: its four 8-bit values divided by 255, as stored
    // (premultiplied pixels stay premultiplied).
    static HkColor fromArgb32(quint32 argb);

    double red() const { return m_red; }
    double green() const { return m_green; }
    double blue() const { return m_blue; }
    double alpha() const { return m_alpha; }

    // Hue (0 for greys), saturation and brightness of the HSB model, each in 0…1.
    void getHsb(double *hue, double *saturation, double *brightness) const;
    QColor toQColor() const;

    // BT.709 weights on the components as they are, not linearised.
    double luminance() const;

    bool hca_isDarkColor() const;
    bool hca_isBlackOrWhite() const;
    HkColor hca_colorWithMinimumSaturation(double minimumSaturation) const;
    bool hca_isContrastingColor(const HkColor &other) const;
    bool hca_isDistinct(const HkColor &other) const;

    bool operator==(const HkColor &other) const = default;

private:
    double m_red = 0;
    double m_green = 0;
    double m_blue = 0;
    double m_alpha = 0;
};
