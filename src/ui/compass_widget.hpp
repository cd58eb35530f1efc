// The compass rose: ring, graduations, bearing labels, speed rings and the
// arrows of the model. It draws what the model says and computes nothing.
#pragma once

#include "engine/compass_model.hpp"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <array>
#include <vector>

namespace veltrim {

class CompassWidget : public QWidget {
public:
    CompassWidget(const CompassModel& model, QWidget* parent = nullptr);
    void setBoat(const QImage& boat, double headingDegrees);
    // What lies behind the rose: drawn once with it, so that each repaint
    // copies one opaque picture instead of blending over the window.
    void setBackdrop(const QImage& backdrop);
    // Repaints the disc of the rose only, not the buttons in its corners.
    void updateRose();
    // Paints into any device (tests render to an image).
    void render(QPainter& p);

    static void DrawArrow(QPainter& p, const TArrow& a, QPointF centre);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void drawRose(QPainter& p, double R, QPointF c);
    void drawSpeedScale(QPainter& p);
    std::array<int, 4> waypointKey() const;
    const CompassModel& model_;
    QPixmap rose_;
    QSize roseSize_;
    QImage boat_, backdrop_, frame_;
    qint64 boatKey_ = 0;
    QImage rotatedBoat_;
    int boatTurn_ = 0;
    double heading_ = 0;
    float cachedScale_ = -1;
    QRect lastDirty_;
    std::vector<int> signature_; // what was last drawn, to the pixel
    QPixmap withWaypoint_;
    std::array<int, 4> wpKey_{};
    bool wpShown_ = false;
    bool cachedSmall_ = false;
};

} // namespace veltrim
