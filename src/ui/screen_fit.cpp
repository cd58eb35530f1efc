/*
 * Fits a fixed-size design to any screen by one uniform factor, scaling rectangles edge by edge
 * and centring the resulting window in the free area.
 */
#include "ui/screen_fit.hpp"

#include <algorithm>
#include <cmath>

namespace veltrim {

double LayoutScale(QSize available, QSize design) {
    // An empty size on either side leaves the scale at 1.
    if (design.isEmpty() || available.isEmpty()) return 1;
    // The tighter axis sets the scale: room 1366 x 700 for a 1000 x 600 design gives min(1.366,
    // 1.167) = 1.167.
    return std::min(double(available.width()) / design.width(), double(available.height()) / design.height());
}

QRect ScaledRect(QRect r, double s) {
    const int x0 = int(std::lround(r.x() * s)), y0 = int(std::lround(r.y() * s));
    // Rounding both edges, not the width, keeps touching neighbours touching.
    const int x1 = int(std::lround((r.x() + r.width()) * s)), y1 = int(std::lround((r.y() + r.height()) * s));
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

QRect WindowPlacement(QRect available, QSize design, QSize chrome, QMargins frame) {
    // The room left for the design once the frame and fixed chrome are taken off.
    const QSize room = available.size().shrunkBy(frame) - chrome;
    const double s = LayoutScale(room, design);
    const QSize window = QSize(int(std::floor(design.width() * s)), int(std::floor(design.height() * s))) + chrome;
    const QSize outer = window.grownBy(frame);
    // Centred, but never left of or above the free area when the window is larger.
    const int x = available.x() + std::max(0, (available.width() - outer.width()) / 2);
    const int y = available.y() + std::max(0, (available.height() - outer.height()) / 2);
    return QRect(QPoint(x + frame.left(), y + frame.top()), window);
}

} // namespace veltrim
