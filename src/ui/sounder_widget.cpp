/*
 * Paints the echo sounder from a SimulationState it reads by reference and never changes: a blue
 * ground, 35 columns of sea bed, the depth and temperature, red frames for faults and a dashed
 * ping line. Everything is drawn in design pixels; a "zoom" property, when set, scales the painter
 * in paintEvent, and render divides the widget's size by the same zoom so its fills cover exactly
 * what shows.
 */
#include "ui/sounder_widget.hpp"

#include "engine/number_format.hpp"

#include <QPainter>

#include <cmath>

namespace veltrim {

SounderWidget::SounderWidget(const SimulationState& st, QWidget* parent) : QWidget(parent), st_(st) {
    // The profile is kept in the design's pixels: drawn through the zoom.
    setProperty("drawsScaled", true);
}

void SounderWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QVariant z = property("zoom");
    if (z.isValid()) p.scale(z.toDouble(), z.toDouble());
    render(p);
}

void SounderWidget::render(QPainter& p) {
    const QVariant z = property("zoom");
    const double zoom = z.isValid() ? z.toDouble() : 1.0;
    const int w = int(std::lround(width() / zoom)), h = int(std::lround(height() / zoom));
    p.fillRect(QRect(0, 0, w, h), QColor(0, 0, 0xFF));
    // Thirty-five samples, 5 pixels each, 175 design pixels in all; each depthProfile value is the
    // y of the sea bed's top. With h = 100 and y = 60 the column runs from 60 down to the bottom,
    // 40 tall; a value at or below h draws nothing.
    for (int a = 0; a <= 34; ++a) {
        const double y = st_.depthProfile[a];
        if (y < h) p.fillRect(QRectF(5 * a, y, 5, h - y), QColor(0x80, 0x80, 0x00));
    }
    QFontMetricsF fm(p.font());
    // Each text box is sized from the font: twice the width of "000", plus 20 where drawn.
    const QSizeF box(std::round(2 * fm.horizontalAdvance("000")), std::round(fm.height() - 5) + 6);
    p.setPen(QColor(0xFF, 0xFF, 0x00));
    const QString depth = QString::fromStdString(FormatFixed(st_.waterDepth, 15, 1)) + " m";
    const QString temp = QString::fromStdString(FormatFixed(st_.waterTemperature, 15, 1)) + " \u00B0C";
    p.drawText(QRectF(QPointF(10, 8), box + QSizeF(20, 0)), Qt::AlignLeft | Qt::AlignVCenter, depth);
    // The temperature box sits 4 pixels in from the right edge, its text right-aligned against it.
    const QRectF tempBox(QPointF(w - 4 - box.width() - 20, 8), box + QSizeF(20, 0));
    p.drawText(tempBox, Qt::AlignRight | Qt::AlignVCenter, temp);
    // A faulty instrument is framed in red, as the window's read-outs are:
    // the whole picture for the sounder, the temperature alone for its sensor.
    const QPen faulty(QColor(0xB2, 0x22, 0x22), 2);
    if (property("panne").toBool()) {
        p.save();
        p.setPen(faulty);
        p.drawRect(QRectF(1, 1, w - 2, h - 2));
        p.restore();
    }
    if (property("panneTemperature").toBool()) {
        p.save();
        p.setPen(faulty);
        p.drawRect(tempBox.adjusted(-2, -1, 2, 1));
        p.restore();
    }
    if (st_.sounderPing) {
        p.save();
        p.setOpacity(0.5);
        p.setPen(QPen(Qt::white, 1, Qt::DashLine));
        // The ping line drops from the top to the depth of sample 17, the middle of the 35.
        p.drawLine(QPointF(w / 2.0, 0), QPointF(w / 2.0, st_.depthProfile[17]));
        p.restore();
    }
}

} // namespace veltrim
