/*
 * Measures colour contrast with the WCAG 2 formulas: channels are linearised, weighted into a
 * luminance, and two luminances give a ratio. That ratio picks white or near-black text, steps an
 * ink's shade until it reads, and rates a rendered picture by its commonest colour against its
 * most contrasting one.
 */
#include "ui/contrast.hpp"

#include <cmath>
#include <unordered_map>

namespace veltrim {

namespace {
// Undoes the sRGB curve, so a channel of 0.5 becomes about 0.214 before weighting.
double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}
} // namespace

double Luminance(const QColor& c) {
    return 0.2126 * Linear(c.redF()) + 0.7152 * Linear(c.greenF()) + 0.0722 * Linear(c.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableTextOn(const QColor& ground) {
    const QColor white(Qt::white), ink(0x10, 0x10, 0x10);
    return ContrastRatio(white, ground) >= ContrastRatio(ink, ground) ? white : ink;
}

QColor ReadableShade(const QColor& ink, const QColor& ground) {
    const bool darken = Luminance(ground) > 0.18;
    QColor c = ink;
    // Each step shifts 3%; after 100 steps the last shade is returned even if it stays below
    // 4.5:1.
    for (int step = 0; step < 100 && ContrastRatio(c, ground) < kTextContrast; ++step)
        c = darken ? c.darker(103) : c.lighter(103);
    return c;
}

DrawnContrast MeasureDrawnText(const QImage& picture) {
    DrawnContrast out;
    if (picture.isNull()) return out;
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    std::unordered_map<QRgb, int> count;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        // Alpha is masked off, so pixels are counted by their RGB alone.
        for (int x = 0; x < img.width(); ++x) ++count[line[x] & 0xFFFFFF];
    }
    QRgb ground = 0;
    int most = -1;
    for (const auto& [rgb, n] : count)
        if (n > most) most = n, ground = rgb;
    out.ground = QColor(ground);
    out.ink = out.ground;
    // The ratio starts at 1, so a one-colour picture keeps ink equal to ground.
    for (const auto& [rgb, n] : count) {
        const double r = ContrastRatio(QColor(rgb), out.ground);
        if (r > out.ratio) out.ratio = r, out.ink = QColor(rgb);
    }
    return out;
}

} // namespace veltrim
