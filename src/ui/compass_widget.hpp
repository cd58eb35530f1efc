// The compass rose: ring, graduations, bearing labels, speed rings and the
// arrows of the model. It draws what the model says and computes nothing.
#pragma once

#include "engine/compass_model.hpp"

#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace veltrim {

class CompassWidget : public QWidget {
public:
    CompassWidget(const CompassModel& model, QWidget* parent = nullptr);
    void setBoat(const QImage& boat, double headingDegrees);
    // Paints into any device (tests render to an image).
    void render(QPainter& p);

    static void DrawArrow(QPainter& p, const TArrow& a, QPointF centre);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void drawRose(QPainter& p, double R, QPointF c);
    void drawSpeedScale(QPainter& p);
    const CompassModel& model_;
    QPixmap rose_;
    QSize roseSize_;
    QImage boat_;
    double heading_ = 0;
};

} // namespace veltrim
