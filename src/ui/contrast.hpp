// Readable colours: the contrast ratio of the web's accessibility rules
// (WCAG 2), which asks 4.5:1 between a text and its ground, 3:1 for the
// marks of a control (a tick, a radio dot).
#pragma once

#include <QColor>
#include <QImage>

namespace veltrim {

inline constexpr double kTextContrast = 4.5;
inline constexpr double kMarkContrast = 3.0;

// Relative luminance of a colour, 0 (black) to 1 (white).
double Luminance(const QColor& c);
// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white.
double ContrastRatio(const QColor& a, const QColor& b);
// White or near-black text, whichever reads better on `ground`.
QColor ReadableTextOn(const QColor& ground);
// `ink` itself when it reads on `ground` at 4.5:1, else the nearest shade
// of it, darker on a light ground (lighter on a dark one), that does.
QColor ReadableShade(const QColor& ink, const QColor& ground);

// What a picture of a text shows: its ground (the commonest colour) and the
// contrast of the strongest ink against it.
struct DrawnContrast {
    QColor ground;
    QColor ink;
    double ratio = 1;
};
DrawnContrast MeasureDrawnText(const QImage& picture);

} // namespace veltrim
