// The main window on screens of every size: its fixed layout is scaled as a
// whole, proportions kept, down on a 1366 x 768 laptop, up on a large screen.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

namespace veltrim {

// The scale at which `design` fits `available` whole, proportions kept.
double LayoutScale(QSize available, QSize design);

// A rectangle of the design at scale `s`: its edges are scaled, so that
// neighbours that touched still touch.
QRect ScaledRect(QRect design, double s);

// The frame and title that a desktop typically puts around a window; the
// window manager has the last word.
inline constexpr QMargins kTypicalFrame{4, 36, 4, 4};

// The window's geometry (frame excluded, as setGeometry takes it) on a
// screen whose free area (panels left out) is `available`: centred, its
// surface `design` scaled as large as fits once the fixed parts are counted
// (`chrome`: menu bar, borders) and the desktop's `frame`.
QRect WindowPlacement(QRect available, QSize design, QSize chrome, QMargins frame = kTypicalFrame);

} // namespace veltrim
