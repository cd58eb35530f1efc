// The rose drawn into an image: each arrow's colour where its model puts it.
#include "engine/simulator.hpp"
#include "ui/compass_widget.hpp"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace veltrim;

namespace {

QImage draw(const CompassModel& m) {
    CompassWidget w(m);
    w.resize(540, 574);
    QImage img(540, 574, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    w.render(p);
    return img;
}

// Whether a pixel of `c` lies within 2 pixels of `at`.
bool colourNear(const QImage& img, QPointF at, QRgb c) {
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy) {
            QPoint q(int(std::lround(at.x())) + dx, int(std::lround(at.y())) + dy);
            if (img.rect().contains(q) && (img.pixel(q) & 0xFFFFFF) == (c & 0xFFFFFF)) return true;
        }
    return false;
}

int countColour(const QImage& img, QRgb c) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF);
    return n;
}

} // namespace

TEST(Compass, ArrowsWhereTheModelPutsThem) {
    VirtualScheduler s;
    Simulator sim(s);
    sim.FormCreate();
    sim.win.EdFCourant.setText("0");
    sim.BtCalCClick();
    s.advance(1000);
    const CompassModel& m = sim.compass;
    ASSERT_GT(m.FactConvers, 0);
    QImage img = draw(m);
    auto middle = [](const TArrow& a, bool fromCentre) {
        // Half way along the arrow (origin to tip).
        double ang = a.Angle * M_PI / 180;
        QPointF tip = fromCentre ? QPointF(a.Org.x + a.Len * std::cos(ang), a.Org.y - a.Len * std::sin(ang))
                                 : QPointF(a.Ext.x, a.Ext.y);
        return (QPointF(a.Org.x, a.Org.y) + tip) / 2;
    };
    EXPECT_TRUE(colourNear(img, middle(m.ArrowTrueWind, false), 0xFF808080)) << "true wind, grey";
    EXPECT_TRUE(colourNear(img, middle(m.ArrowApparWind, false), 0xFFFF0000)) << "apparent wind, red";
    EXPECT_TRUE(colourNear(img, QPointF(m.ArrowBoatSpeed.Org.x, m.ArrowBoatSpeed.Org.y) +
                                    0.8 * (middle(m.ArrowBoatSpeed, true) - QPointF(m.ArrowBoatSpeed.Org.x, m.ArrowBoatSpeed.Org.y)) * 2,
                           0xFF0000FF))
        << "boat speed, blue";
    EXPECT_GT(countColour(img, 0xFFD2691E), 20) << "heading, chocolate";
}

TEST(Compass, NothingButTheRoseWithoutAScale) {
    VirtualScheduler s;
    Simulator sim(s);
    sim.FormCreate();
    ASSERT_EQ(sim.compass.FactConvers, 0);
    QImage img = draw(sim.compass);
    for (QRgb c : {0xFF808080u, 0xFFFF0000u, 0xFF0000FFu, 0xFFD2691Eu, 0xFFFF00FFu, 0xFF008000u})
        EXPECT_EQ(countColour(img, c), 0) << std::hex << c;
    EXPECT_GT(countColour(img, 0xFFFFFFF0), 100000); // the ivory disc
    EXPECT_GT(countColour(img, 0xFF000000), 1000);   // ring, ticks and labels
}

// On screen the rose is composed off screen and copied to the dirty
// rectangles only: a partial repaint after the arrows moved must give, inside
// the region, the same pixels as drawing the whole rose afresh.
TEST(Compass, PartialRepaintMatchesAWholeDrawing) {
    VirtualScheduler s;
    Simulator sim(s);
    sim.FormCreate();
    sim.BtCalCClick();
    s.advance(1000);
    QImage backdrop(540, 574, QImage::Format_ARGB32_Premultiplied);
    backdrop.fill(QColor(0xC5, 0xD9, 0xEA));
    CompassWidget w(sim.compass);
    w.resize(540, 574);
    w.setBackdrop(backdrop);
    auto paint = [&w](QImage& into, const QRegion& region) {
        // A region is drawn with its top-left corner at the offset given.
        w.QWidget::render(&into, region.boundingRect().topLeft(), region, QWidget::DrawChildren);
    };
    QImage screen(540, 574, QImage::Format_RGB32);
    screen.fill(Qt::black);
    paint(screen, QRegion(w.rect()));
    const TArrow heading = sim.compass.ArrowHeading;
    sim.SpBT10LClick(); // the boat and its arrows swing round
    s.advance(15000);
    ASSERT_NE(heading.Angle, sim.compass.ArrowHeading.Angle);
    const QRegion dirty = QRegion(150, 120, 240, 180) | QRegion(230, 260, 150, 200);
    paint(screen, dirty);
    QImage whole(540, 574, QImage::Format_RGB32);
    whole.fill(Qt::black);
    paint(whole, QRegion(w.rect()));
    int differing = 0, inside = 0;
    for (const QRect& r : dirty)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x, ++inside) differing += screen.pixel(x, y) != whole.pixel(x, y);
    EXPECT_EQ(differing, 0) << "of " << inside;
    // And the arrows did move: outside the region the old drawing remains.
    EXPECT_NE(screen, whole);
}
