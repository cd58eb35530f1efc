/*
 * Draws each of the program's pictures in code with QPainter, so no image files have to ship with
 * it. Each picture is painted onto a transparent premultiplied-ARGB canvas. Private helpers make
 * the canvas, a hull outline seen from above, the rounded helm-button glyph, a vertical gradient
 * fill and a side view of a ship. Each public function builds one picture from these, at fixed
 * pixel sizes that the callers lay out against. WriteAll saves the boat icon and the ship pictures
 * as PNG files. No state is kept between calls apart from constant colour tables.
 */
#include "ui/pictures.hpp"

#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace veltrim::pictures {

namespace {

// Every picture starts here: a w x h image filled with `fill`. The fill is transparent by default,
// so any part left unpainted lets the widget behind show through.
QImage canvas(int w, int h, QColor fill = Qt::transparent) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(fill);
    return img;
}

// A hull seen from above, bow up, in a w x h box.
QPainterPath hullFromAbove(double w, double h) {
    // The outline starts at the bow tip (w/2, 0) and curves out and down on the right to a transom
    // at 0.78 w. It crosses the stern to 0.22 w and mirrors back up to the bow. For w = 10, h = 20
    // the transom runs from x 7.8 to x 2.2 at y 20.
    QPainterPath p;
    p.moveTo(w / 2, 0);
    p.cubicTo(w * 0.95, h * 0.25, w * 0.92, h * 0.75, w * 0.78, h);
    p.lineTo(w * 0.22, h);
    p.cubicTo(w * 0.08, h * 0.75, w * 0.05, h * 0.25, w / 2, 0);
    return p;
}

// State 0 paints the face in `active` with white text; states 1 and 2 use fixed grey faces, and
// state 2 also has paler ink. Any other value gets state 2's face with state 1's ink.
QImage glyph(const QString& text, int state, QColor active) {
    QImage img = canvas(57, 41);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QColor face = state == 0 ? active : state == 1 ? QColor(0xD8, 0xD8, 0xD8) : QColor(0xB0, 0xB0, 0xB0);
    QColor ink = state == 2 ? QColor(0x80, 0x80, 0x80) : state == 0 ? Qt::white : QColor(0x30, 0x30, 0x30);
    // The gradient goes from a lighter shade of the face at the top to a darker one at the bottom.
    // The border rectangle sits 1.5 px inside the 57 x 41 canvas, so the 1.5 px pen isn't clipped
    // at the edges.
    QLinearGradient g(0, 0, 0, 41);
    g.setColorAt(0, face.lighter(130));
    g.setColorAt(1, face.darker(115));
    p.setBrush(g);
    p.setPen(QPen(state == 0 ? face.darker(160) : QColor(0x70, 0x70, 0x70), 1.5));
    p.drawRoundedRect(QRectF(1.5, 1.5, 54, 38), 8, 8);
    // If this family isn't installed, Qt substitutes another one, so the text width can vary.
    // AlignCenter keeps the label centred in the whole canvas either way.
    QFont f("DejaVu Sans", 10, QFont::Bold);
    p.setFont(f);
    p.setPen(ink);
    p.drawText(QRectF(0, 0, 57, 41), Qt::AlignCenter, text);
    return img;
}

// Fills r with a vertical gradient from `top` at its upper edge to `bottom` at its lower edge;
// ShipPicture uses it for both the sky and the sea.
void sea(QPainter& p, const QRectF& r, QColor top, QColor bottom) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(r, g);
}

// A sailing ship seen from the side, for the slideshow.
void drawShip(QPainter& p, int which, double w, double h) {
    // `which` sets the length, hull colour, mast count and rig. For which = 2 and w = 400, L =
    // 0.72 * 400 = 288 and x0 = 56. The hull runs from the stern end at x0 to a higher bow at x0 +
    // L, then curves under the waterline and back.
    const double waterline = h * 0.72;
    QPainterPath hull;
    const double L = w * (0.62 + 0.05 * (which % 3));
    const double x0 = (w - L) / 2;
    hull.moveTo(x0, waterline - h * 0.05);
    hull.lineTo(x0 + L, waterline - h * 0.07);
    hull.quadTo(x0 + L * 0.92, waterline + h * 0.04, x0 + L * 0.8, waterline + h * 0.045);
    hull.lineTo(x0 + L * 0.12, waterline + h * 0.045);
    hull.quadTo(x0 + L * 0.02, waterline + h * 0.02, x0, waterline - h * 0.05);
    static const QColor hulls[] = {QColor(0x1B, 0x2A, 0x49), QColor(0x7A, 0x1F, 0x1F), QColor(0xF2, 0xF2, 0xEE),
                                   QColor(0x2E, 0x4D, 0x2E), QColor(0x3A, 0x3A, 0x3A), QColor(0x0D, 0x47, 0xA1)};
    p.setPen(QPen(Qt::black, 1.5));
    // Taken modulo 6, so indices from 6 up wrap round the six hull colours.
    p.setBrush(hulls[which % 6]);
    p.drawPath(hull);
    // Masts and sails: one to three masts.
    const int masts = 1 + which % 3;
    // One mast stands at x0 + 0.5025 L. With three masts, they stand at 0.3, 0.5025 and 0.705 of
    // L, and each later mast's top is 0.05 h lower. In sequence, which 0 to 5 give 1, 2, 3, 1, 2,
    // 3 masts, with even values rigged fore-and-aft and odd ones square.
    for (int m = 0; m < masts; ++m) {
        const double mx = x0 + L * (0.3 + 0.45 * (masts == 1 ? 0.5 : double(m) / (masts - 1)) * 0.9);
        const double top = h * (0.12 + 0.05 * m);
        p.setPen(QPen(QColor(0x5D, 0x40, 0x37), 3));
        p.drawLine(QPointF(mx, waterline - h * 0.06), QPointF(mx, top));
        p.setPen(QPen(QColor(0x90, 0x90, 0x90), 1));
        // Compared with 3 itself, not modulo, so only ship 3 gets the tinted cloth.
        QColor cloth = which == 3 ? QColor(0xE8, 0xC9, 0x9B) : QColor(0xFA, 0xFA, 0xF5);
        p.setBrush(cloth);
        if (which % 2 == 0) {
            // Fore-and-aft: a mainsail and a jib.
            QPolygonF main({QPointF(mx, top + 4), QPointF(mx, waterline - h * 0.09),
                            QPointF(mx + L * 0.28 / masts, waterline - h * 0.09)});
            p.drawPolygon(main);
            QPolygonF jib({QPointF(mx - 3, top + 10), QPointF(mx - 3, waterline - h * 0.1),
                           QPointF(mx - L * 0.22 / masts, waterline - h * 0.08)});
            p.drawPolygon(jib);
        } else {
            // Square sails, three per mast.
            for (int s = 0; s < 3; ++s) {
                // The height from top + 10 down to waterline − 0.08 h is split into three bands,
                // and each sail is 6 px shorter than its band. With h = 547 and the first mast,
                // top = 65.64, a band is 94.81 px and a sail 88.81 px. Lower sails are 0.02 L
                // wider, and three-masters divide the width by 1.3.
                double y = top + 10 + s * (waterline - top - h * 0.08) / 3;
                double hh = (waterline - top - h * 0.08) / 3 - 6;
                double half = L * (0.09 + 0.02 * s) / (masts > 2 ? 1.3 : 1);
                QPainterPath sail;
                sail.moveTo(mx - half, y);
                sail.lineTo(mx + half, y);
                sail.quadTo(mx + half * 1.1, y + hh / 2, mx + half * 1.05, y + hh);
                sail.lineTo(mx - half * 1.05, y + hh);
                sail.quadTo(mx - half * 0.95, y + hh / 2, mx - half, y);
                p.drawPath(sail);
            }
        }
        // A pennant at the top.
        p.setBrush(QColor(0xC6, 0x28, 0x28));
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({QPointF(mx, top), QPointF(mx + 22, top + 5), QPointF(mx, top + 10)}));
    }
}

} // namespace

// The hull fills 0.42 x 0.92 of the square and is centred by the translate. At the default size 37
// it measures 15.54 x 34.04, offset by (10.73, 1.48).
QImage BoatIcon(int size) {
    QImage img = canvas(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = size * 0.42, h = size * 0.92;
    p.translate((size - w) / 2, (size - h) / 2);
    p.setPen(QPen(QColor(0x10, 0x20, 0x40), 1.2));
    p.setBrush(QColor(0xF5, 0xF0, 0xE0));
    p.drawPath(hullFromAbove(w, h));
    p.setPen(QPen(QColor(0x8B, 0x45, 0x13), 1.6)); // boom
    p.drawLine(QPointF(w / 2, h * 0.35), QPointF(w / 2, h * 0.8));
    p.setBrush(QColor(0x1E, 0x90, 0xFF));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(w / 2, h * 0.35), size * 0.05, size * 0.05); // mast
    return img;
}

// The two helm glyphs differ only in label and active colour; the states are drawn by glyph.
QImage AutoGlyph(int state) { return glyph("AUTO", state, QColor(0x2E, 0x7D, 0x32)); }
QImage StdbyGlyph(int state) { return glyph("STDBY", state, QColor(0xE6, 0x51, 0x00)); }

// Only whether index is at least 3 matters. Values 0 to 2 draw two pause bars, values 3 and up
// draw a play triangle, each on its own background colour.
QImage PauseResGlyph(int index) {
    QImage img = canvas(81, 28);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const bool paused = index >= 3;
    p.setBrush(paused ? QColor(0x2E, 0x7D, 0x32) : QColor(0xB7, 0x1C, 0x1C));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(0.5, 0.5, 80, 27), 6, 6);
    p.setBrush(Qt::white);
    if (paused) {
        p.drawPolygon(QPolygonF({QPointF(33, 6), QPointF(50, 14), QPointF(33, 22)}));
    } else {
        p.drawRect(QRectF(32, 6, 5, 16));
        p.drawRect(QRectF(44, 6, 5, 16));
    }
    return img;
}

QImage PolarButton() {
    QImage img = canvas(201, 41);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x19, 0x19, 0x70));
    p.setPen(QPen(Qt::white, 1));
    p.drawRoundedRect(QRectF(0.5, 0.5, 200, 40), 8, 8);
    // A small polar curve.
    QPainterPath curve;
    // Nineteen points, from 0 to 180 degrees in steps of 10. At a = 0 the radius is 14 × (0.3 +
    // 0.7 sin 0.2) ≈ 6.15, so the curve starts at (24, 6). At a = 90 the radius is ≈ 14, giving
    // (38, 13.7). y is squeezed by 0.55 so the curve fits the 41 px height, and the text starts at
    // x 50, clear of the curve.
    for (int a = 0; a <= 180; a += 10) {
        double r = 14 * (0.3 + 0.7 * std::sin(a * M_PI / 180 * 0.9 + 0.2));
        QPointF pt(24 + r * std::sin(a * M_PI / 180), 4 + r * (1 - std::cos(a * M_PI / 180)) * 0.55 + 2);
        // The first point starts the path; every later one extends it.
        a == 0 ? curve.moveTo(pt) : curve.lineTo(pt);
    }
    p.setPen(QPen(QColor(0x7F, 0xFF, 0x00), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
    p.setPen(Qt::white);
    p.setFont(QFont("DejaVu Sans", 10, QFont::Bold));
    p.drawText(QRectF(50, 0, 150, 41), Qt::AlignCenter, "Choisir la polaire");
    return img;
}

// The hull is a trapezoid between y 26 and 32. The mast at x 90 rises to y 1, with the mainsail
// aft of it and the jib forward, all inside 177 x 33.
QImage SailboatStrip() {
    QImage img = canvas(177, 33);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    QPainterPath hull;
    hull.moveTo(55, 26);
    hull.lineTo(125, 26);
    hull.lineTo(115, 32);
    hull.lineTo(62, 32);
    hull.closeSubpath();
    p.drawPath(hull);
    p.drawLine(QPointF(90, 26), QPointF(90, 1));
    p.drawPolygon(QPolygonF({QPointF(91, 2), QPointF(91, 24), QPointF(118, 24)}));
    p.drawPolygon(QPolygonF({QPointF(89, 4), QPointF(89, 24), QPointF(68, 24)}));
    return img;
}

QImage Background() {
    QImage img = canvas(1600, 949);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, 949);
    g.setColorAt(0, QColor(0xE3, 0xEE, 0xF7));
    g.setColorAt(1, QColor(0xC5, 0xD9, 0xEA));
    p.fillRect(img.rect(), g);
    // Faint chart lines.
    p.setPen(QPen(QColor(0xB4, 0xCB, 0xDF), 1));
    // There are 20 vertical and 12 horizontal lines, 80 px apart, starting at the top-left edge.
    for (int x = 0; x < 1600; x += 80) p.drawLine(x, 0, x, 949);
    for (int y = 0; y < 949; y += 80) p.drawLine(0, y, 1600, y);
    return img;
}

// which % 6 picks the sky, and drawShip gets the same `which`. The waterline sits at 547 × 0.72 ≈
// 393.84.
QImage ShipPicture(int which) {
    QImage img = canvas(400, 547);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    static const QColor skies[][2] = {{QColor(0x87, 0xCE, 0xEB), QColor(0xE0, 0xF6, 0xFF)},
                                      {QColor(0xFF, 0x9E, 0x57), QColor(0xFF, 0xE0, 0xB2)},
                                      {QColor(0x5C, 0x6B, 0x7A), QColor(0xB0, 0xBE, 0xC5)},
                                      {QColor(0x4F, 0x9D, 0xDE), QColor(0xBB, 0xDE, 0xFB)},
                                      {QColor(0x1A, 0x23, 0x7E), QColor(0x7E, 0x57, 0xC2)},
                                      {QColor(0x80, 0xDE, 0xEA), QColor(0xF1, 0xF8, 0xE9)}};
    const double waterline = 547 * 0.72;
    sea(p, QRectF(0, 0, 400, waterline), skies[which % 6][0], skies[which % 6][1]);
    sea(p, QRectF(0, waterline, 400, 547 - waterline), QColor(0x0B, 0x5E, 0x8C), QColor(0x03, 0x2B, 0x45));
    // The disc sits 60 px above the waterline at x 300 with a 30 px radius, and is drawn before
    // the ship so the rigging can pass over it.
    if (which % 6 == 1 || which % 6 == 4) { // a low sun or a moon
        p.setPen(Qt::NoPen);
        p.setBrush(which % 6 == 1 ? QColor(0xFF, 0xF1, 0x76) : QColor(0xEC, 0xEF, 0xF1));
        p.drawEllipse(QPointF(300, waterline - 60), 30, 30);
    }
    drawShip(p, which, 400, 547);
    // Waves.
    p.setPen(QPen(QColor(0x8F, 0xC1, 0xE3), 2));
    // The waves are drawn after the ship: the first row at waterline + 18 ≈ 411.8 crosses the
    // hull, whose bottom lies at ≈ 418.5, so the hull sits in the water. The last of the six rows
    // is at ≈ 531.8, inside the 547 px height.
    for (int row = 0; row < 6; ++row) {
        double y = waterline + 18 + row * 24;
        QPainterPath wave;
        wave.moveTo(0, y);
        // Each 40 px step draws a crest 6 px above y and a trough 6 px below it. The loop reaches
        // x = 400, so the last wave ends at 440, beyond the right edge, and every row reaches the
        // edge.
        for (int x = 0; x <= 400; x += 40) wave.quadTo(x + 10, y - 6, x + 20, y), wave.quadTo(x + 30, y + 6, x + 40, y);
        p.drawPath(wave);
    }
    return img;
}

// mkpath makes both the folder and ImgShips. `ok` starts from the icon's save and is and-ed with
// each ship's, so one failure returns false while every file is still attempted. A folder that
// can't be made shows up as failed saves. The ship files are numbered from 1: navire_1 to
// navire_6.
bool WriteAll(const QString& folder) {
    QDir().mkpath(folder + "/ImgShips");
    bool ok = BoatIcon().save(folder + "/iconbatTRANS.png");
    for (int i = 0; i < kShipPictures; ++i)
        ok &= ShipPicture(i).save(QString("%1/ImgShips/navire_%2.png").arg(folder).arg(i + 1));
    return ok;
}

} // namespace veltrim::pictures
