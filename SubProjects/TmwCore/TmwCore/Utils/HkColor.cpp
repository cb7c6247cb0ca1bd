/*
 * Holds a colour as four unclamped doubles and converts it to and from HSB, 8-bit ARGB pixels and
 * QColor. The hca_ predicates build on getHsb and luminance: light or dark, near black or white,
 * contrast ratio and component distance. Those thresholds drive the cover analysis in HkColorArt.
 */
#include <TmwCore/Utils/HkColor.h>

#include <algorithm>
#include <cmath>

namespace {

bool isGrey(const HkColor &color)
{
    // Near-grey when red is within 0.03 of both green and blue: (0.50, 0.52, 0.48) is grey, while
    // (0.50, 0.54, 0.50) is not.
    return std::abs(color.red() - color.green()) < 0.03
        && std::abs(color.red() - color.blue()) < 0.03;
}

} // namespace

HkColor::HkColor(double red, double green, double blue, double alpha)
    : m_red(red)
    , m_green(green)
    , m_blue(blue)
    , m_alpha(alpha)
{ }

HkColor HkColor::fromHsb(double hue, double saturation, double brightness, double alpha)
{
    // The hexcone model: six sectors of hue, each blending two primaries.
    const double h = (hue - std::floor(hue)) * 6.0;
    // Guards a fraction that rounds up to 1.0 (a hue just below an integer), which would otherwise
    // give h = 6. Example: hue 0.25 gives h 1.5, sector 1, f 0.5; with saturation 1 and brightness
    // 1, q is 0.5 and the colour is (0.5, 1, 0).
    const int sector = std::min(static_cast<int>(h), 5);
    const double f = h - sector;
    const double v = brightness;
    const double p = v * (1.0 - saturation);
    const double q = v * (1.0 - saturation * f);
    const double t = v * (1.0 - saturation * (1.0 - f));
    switch (sector) {
    case 0:
        return HkColor(v, t, p, alpha);
    case 1:
        return HkColor(q, v, p, alpha);
    case 2:
        return HkColor(p, v, t, alpha);
    case 3:
        return HkColor(p, q, v, alpha);
    case 4:
        return HkColor(t, p, v, alpha);
    default:
        return HkColor(v, p, q, alpha);
    }
}

HkColor HkColor::fromArgb32(quint32 argb)
{
    // Alpha is the top byte, then red, green and blue: 0x80FF0000 gives (1, 0, 0, 128/255).
    return HkColor(((argb >> 16) & 0xff) / 255.0, ((argb >> 8) & 0xff) / 255.0,
                   (argb & 0xff) / 255.0, ((argb >> 24) & 0xff) / 255.0);
}

void HkColor::getHsb(double *hue, double *saturation, double *brightness) const
{
    const double maximum = std::max({m_red, m_green, m_blue});
    const double minimum = std::min({m_red, m_green, m_blue});
    const double delta = maximum - minimum;
    double h = 0;
    if (delta > 0) {
        // The largest component picks the hue sector, offset 0, 2 or 4, then the total is scaled
        // by 1/6 and negatives wrap. Example (1, 0, 0.5): delta 1, h = −0.5, then −0.0833, then
        // 0.9167.
        if (maximum == m_red)
            h = (m_green - m_blue) / delta;
        else if (maximum == m_green)
            h = 2.0 + (m_blue - m_red) / delta;
        else
            h = 4.0 + (m_red - m_green) / delta;
        h /= 6.0;
        if (h < 0)
            h += 1.0;
    }
    if (hue)
        *hue = h;
    if (saturation)
        *saturation = maximum > 0 ? delta / maximum : 0;
    if (brightness)
        *brightness = maximum;
}

QColor HkColor::toQColor() const
{
    // Clamped because the constructor accepts components outside 0…1.
    return QColor::fromRgbF(static_cast<float>(std::clamp(m_red, 0.0, 1.0)),
                            static_cast<float>(std::clamp(m_green, 0.0, 1.0)),
                            static_cast<float>(std::clamp(m_blue, 0.0, 1.0)),
                            static_cast<float>(std::clamp(m_alpha, 0.0, 1.0)));
}

double HkColor::luminance() const
{
    return 0.2126 * m_red + 0.7152 * m_green + 0.0722 * m_blue;
}

bool HkColor::hca_isDarkColor() const
{
    // Luminance splits light from dark at 0.5: pure green (0.7152) is light, pure red (0.2126) is
    // dark.
    return luminance() < 0.5;
}

bool HkColor::hca_isBlackOrWhite() const
{
    const bool white = m_red > 0.91 && m_green > 0.91 && m_blue > 0.91;
    const bool black = m_red < 0.09 && m_green < 0.09 && m_blue < 0.09;
    return white || black;
}

HkColor HkColor::hca_colorWithMinimumSaturation(double minimumSaturation) const
{
    double hue = 0;
    double saturation = 0;
    double brightness = 0;
    getHsb(&hue, &saturation, &brightness);
    // Raises saturation and keeps hue and brightness. A grey has hue 0, so it gains a red tint:
    // (0.5, 0.5, 0.5) at 0.15 becomes (0.5, 0.425, 0.425).
    if (saturation < minimumSaturation)
        return fromHsb(hue, minimumSaturation, brightness, m_alpha);
    return *this;
}

bool HkColor::hca_isContrastingColor(const HkColor &other) const
{
    const double l1 = luminance();
    const double l2 = other.luminance();
    // Lighter plus 0.05 over darker plus 0.05, so the ratio is always at least 1; white on black
    // gives 21, and anything above 1.8 counts as contrasting.
    const double ratio = l2 < l1 ? (l1 + 0.05) / (l2 + 0.05) : (l2 + 0.05) / (l1 + 0.05);
    return ratio > 1.8;
}

bool HkColor::hca_isDistinct(const HkColor &other) const
{
    const double threshold = 0.15;
    const bool apart = std::abs(m_red - other.m_red) > threshold
        || std::abs(m_green - other.m_green) > threshold
        || std::abs(m_blue - other.m_blue) > threshold
        || std::abs(m_alpha - other.m_alpha) > threshold;
    if (!apart)
        return false;
    // Two near-greys never count as distinct however far apart they are, so white and black answer
    // false here.
    return !(isGrey(*this) && isGrey(other));
}
