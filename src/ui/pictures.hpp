// The program's pictures, drawn by its own code: boat icon, helm glyphs,
// pause/resume pictures, polar button, the boat over the sounder, the
// window's background and the ship pictures of the slideshow.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

namespace veltrim::pictures {

QImage BoatIcon(int size = 37);           // "iconbatTRANS.png": a boat seen from above, bow up
QImage AutoGlyph(int state);              // 0 active, 1 not active, 2 greyed
QImage StdbyGlyph(int state);
QImage PauseResGlyph(int index);          // 0 running (pause bars) .. 5 paused (play triangle)
QImage PolarButton();                     // 201 x 41
QImage SailboatStrip();                   // 177 x 33, the boat on the water over the sounder
QImage Background();                      // 1600 x 949
QImage ShipPicture(int which);            // 400 x 547, 0..5
inline constexpr int kShipPictures = 6;

// Writes every picture as PNG into `folder` (and ImgShips below it).
bool WriteAll(const QString& folder);

} // namespace veltrim::pictures
