// Copying an opaque picture onto a widget, one rectangle of the dirty region
// at a time. Under a rectangular clip the raster engine copies the lines
// straight away; under a clip of several rectangles it breaks the copy into
// spans and hands them to worker threads, whose wake-ups cost more than the
// copy itself at 20 frames a second.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRegion>

namespace veltrim {

// `picture` covers the widget from its top-left corner.
inline void BlitRegion(QPainter& p, const QRegion& region, const QImage& picture) {
    const qreal dpr = picture.devicePixelRatio();
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : region) {
        p.setClipRect(r);
        p.drawImage(QRectF(r), picture, QRectF(r.topLeft() * dpr, r.size() * dpr));
    }
    p.restore();
}

} // namespace veltrim
