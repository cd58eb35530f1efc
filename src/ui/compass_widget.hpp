// The compass rose: ring, graduations, bearing labels, speed rings and the
// arrows of the model. It draws what the model says and computes nothing.
#pragma once

#include "session/ais_traffic.hpp"
#include "ui/compass_model.hpp"

#include <QFontMetricsF>
#include <QImage>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegion>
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
    // Asks to repaint what moved since the last call (not the buttons in
    // its corners); returns that region.
    QRegion updateRose();
    // AIS targets within the rose's range: small triangles pointing along
    // their course, red when dangerous. Drawn from the next updateRose.
    void setTargets(std::vector<RoseMark> marks);
    // The triangle of a target on a rose of radius `radius` about `centre`.
    static QPolygonF TargetTriangle(QPointF centre, double radius, const RoseMark& m);
    // Paints into any device (tests render to an image).
    void render(QPainter& p);

    static void DrawArrow(QPainter& p, const TArrow& a, QPointF centre);
    // What an arrow covers: its line, a pixel wider, and its head.
    static QPainterPath ArrowOutline(const TArrow& a, QPointF centre);

    // The bearing labels' font: the widget's, bold, its digits never less
    // than kLabelDigitPixels tall on the screen at the given zoom.
    static constexpr double kLabelDigitPixels = 10;
    static QFont LabelFont(QFont base, double zoom);
    // Where the label of a bearing (000, 030 …) is drawn, in the design's pixels.
    QPolygonF bearingLabelOutline(double bearing) const;
    // The box of a speed ring's label ("5 nds"), which holds its text whole,
    // for a ring of `radius` design pixels; empty for a ring too close to
    // the rim, which takes no label.
    QRectF ringLabelBox(double radius, const QString& label) const;
    // The waypoint arrow as drawn: the model's, stopped short of the labels.
    TArrow shownWaypointArrow() const;
    double zoom() const;       // the window's scale of the layout
    QSize designSize() const;  // the size in the design's pixels

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void drawRose(QPainter& p, double R, QPointF c);
    void drawSpeedScale(QPainter& p);
    double labelRadius(const QFontMetricsF& fm, double R) const;
    static QSizeF LabelBox(const QFontMetricsF& fm);
    // The rose, its rings and the waypoint arrow: redrawn only when the size,
    // the scale or the waypoint arrow changes.
    const QImage& stillPicture();
    // The boat and the other arrows, drawn over it at each paint.
    struct Moving {
        std::array<TArrow, 9> arrows{};
        bool shown = false;
        int turn = 0; // the boat's heading in half degrees
    };
    Moving liveMoving() const;
    void drawMoving(QPainter& p, const Moving& what);
    std::array<const TArrow*, 9> movingArrows() const;
    std::array<int, 4> waypointKey() const;
    const CompassModel& model_;
    QImage rose_, withWaypoint_;
    QSize roseSize_;
    QImage boat_, backdrop_, rotatedBoat_;
    qint64 boatKey_ = 0;
    int boatTurn_ = 0;
    double heading_ = 0;
    float cachedScale_ = -1;
    bool cachedSmall_ = false;
    std::array<int, 4> wpKey_{};
    bool wpShown_ = false;
    // What was last asked to be drawn: each arrow to the pixel, the cells of
    // the grid it covers, the boat's heading to the half degree.
    std::array<std::array<int, 10>, 9> arrowKeys_{};
    std::array<QRegion, 9> cells_;
    Moving drawn_{{}, false, -1};
    QSize cellsSize_;
    double targetRadius() const;
    void drawTargets(QPainter& p, const std::vector<RoseMark>& marks);
    std::vector<RoseMark> marks_, drawnMarks_;
    std::vector<std::array<int, 3>> marksKey_;
    QRegion marksCells_;
};

} // namespace veltrim
