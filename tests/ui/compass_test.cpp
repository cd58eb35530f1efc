// The rose drawn into an image: each arrow's colour where its model puts it.
#include "session/run.hpp"
#include "ui/compass_arrows.hpp"
#include "ui/compass_widget.hpp"
#include "ui/main_window.hpp"
#include "ui/screen_fit.hpp"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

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

// Where two pictures differ by more than the smoothing of a line drawn
// under another clip (a level or two); empty when they do not.
std::string diffBox(const QImage& a, const QImage& b) {
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 24 || std::abs(qGreen(p) - qGreen(q)) > 24 || std::abs(qBlue(p) - qBlue(q)) > 24)
                box |= QRect(x, y, 1, 1);
        }
    if (box.isEmpty()) return "";
    return "differing within " + std::to_string(box.x()) + "," + std::to_string(box.y()) + " " +
           std::to_string(box.width()) + "x" + std::to_string(box.height());
}

} // namespace

TEST(Compass, ArrowsWhereTheModelPutsThem) {
    VirtualScheduler s;
    veltrim::Run sim(s);
    sim.create();
    sim.win.EdFCourant.setText("0");
    sim.start();
    s.advance(1000);
    CompassModel m;
    InitCompass(m);
    UpdateCompass(m, sim.st);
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
    CompassModel rose;
    InitCompass(rose);
    ASSERT_EQ(rose.FactConvers, 0);
    QImage img = draw(rose);
    for (QRgb c : {0xFF808080u, 0xFFFF0000u, 0xFF0000FFu, 0xFFD2691Eu, 0xFFFF00FFu, 0xFF008000u})
        EXPECT_EQ(countColour(img, c), 0) << std::hex << c;
    EXPECT_GT(countColour(img, 0xFFFFFFF0), 100000); // the ivory disc
    EXPECT_GT(countColour(img, 0xFF000000), 1000);   // ring, ticks and labels
}

// The rose's geometry, the scale chosen from the fastest speed, and the arrows
// of a run without current.
TEST(Compass, ScaleAndArrowsFromTheState) {
    CompassModel rose;
    InitCompass(rose);
    EXPECT_EQ(rose.CentreXY, (PointF{270, 287}));
    EXPECT_EQ(rose.GraduationMajeure, 30);
    struct Case {
        float ref;
        double scale;
    } cases[] = {{0, 257 / 5.0},   {10, 257 / 10.0}, {10.1f, 257 / 15.0},
                 {35, 257 / 35.0}, {35.01f, 257 / 40.0}, {60, 257 / 40.0}};
    for (const auto& c : cases) {
        BoatState b;
        b.trueWindSpeed = c.ref;
        UpdateCompass(rose, b);
        EXPECT_NEAR(rose.FactConvers, c.scale, 1e-4) << c.ref;
        EXPECT_EQ(rose.etalon, c.ref);
    }
    VirtualScheduler s;
    veltrim::Run sim(s);
    sim.create();
    // With no current the current, surface wind, GVW and COG arrows are hidden.
    sim.win.EdFCourant.setText("0");
    sim.start();
    s.advance(1000);
    UpdateCompass(rose, sim.st);
    EXPECT_EQ(rose.ArrowCurrent.Len, 0);
    EXPECT_EQ(rose.ArrowCOGSOG.Len, 0);
    EXPECT_FALSE(rose.showHints);
    const TArrow& tw = rose.ArrowTrueWind;
    EXPECT_EQ(tw.Ext, rose.CentreXY);
    EXPECT_EQ(tw.ArrCol, 0xFF808080u);
    EXPECT_EQ(tw.Typ, TArrowTyp::convergente);
    EXPECT_NEAR(tw.Len, rose.FactConvers * sim.st.trueWindSpeed, 1e-3);
    // The true-wind tip lies upwind of the centre, at the rounded offsets.
    double a = (450 - sim.st.trueWindDirection) * M_PI / 180;
    EXPECT_EQ(tw.Org.x, 270 + std::nearbyint(tw.Len * std::cos(a)));
    EXPECT_EQ(tw.Org.y, 287 - std::nearbyint(tw.Len * std::sin(a)));
    EXPECT_EQ(rose.ArrowHeading.Styltrait, TStyltrait::tiret);
    EXPECT_EQ(rose.ArrowBoatSpeed.Org, rose.CentreXY);
    EXPECT_EQ(rose.ArrowBoatVelocityWind.Ext, tw.Org);
    // The waypoint's bearing, to the edge of the rose.
    sim.st.nextPosition.set("", 50, 0);
    sim.st.waypoint.set("WP", 51, 1);
    sim.updateWaypoint();
    UpdateCompass(rose, sim.st);
    EXPECT_NEAR(rose.ArrowDirWP.Angle, 450 - 32.07, 1e-2);
    EXPECT_EQ(rose.ArrowDirWP.Len, 269 - 12);
    EXPECT_EQ(rose.ArrowDirWP.Org, rose.CentreXY);
    // Nothing that is not a number reaches the pixels.
    for (const TArrow* arrow : {&rose.ArrowTrueWind, &rose.ArrowApparWind, &rose.ArrowCurrent, &rose.ArrowHeading})
        for (float v : {arrow->Org.x, arrow->Org.y, arrow->Ext.x, arrow->Ext.y, arrow->Len})
            EXPECT_TRUE(std::isfinite(v));
}

// On screen only what moved is repainted: the region asked for after each
// tick, painted over the previous picture, must give the whole new picture
// (no trail of an arrow left behind, nothing missing), through a tack.
TEST(Compass, RepaintedRegionsLeaveNoTrail) {
    VirtualScheduler s;
    veltrim::Run sim(s);
    sim.create();
    sim.start();
    s.advance(1000);
    QImage backdrop(540, 574, QImage::Format_ARGB32_Premultiplied);
    backdrop.fill(QColor(0xC5, 0xD9, 0xEA));
    CompassModel rose;
    InitCompass(rose);
    UpdateCompass(rose, sim.st);
    CompassWidget w(rose);
    w.resize(540, 574);
    w.setBackdrop(backdrop);
    auto paint = [&w](QImage& into, const QRegion& region) {
        // A region is drawn with its top-left corner at the offset given.
        w.QWidget::render(&into, region.boundingRect().topLeft(), region, QWidget::DrawChildren);
    };
    QImage screen(540, 574, QImage::Format_RGB32);
    QImage boat(37, 37, QImage::Format_ARGB32_Premultiplied);
    boat.fill(Qt::darkBlue);
    w.setBoat(boat, sim.st.headingTrue);
    paint(screen, w.updateRose());
    const QImage first = screen;
    int repaints = 0, partial = 0;
    sim.turnBy(-10);
    for (int tick = 0; tick < 400; ++tick) {
        if (tick == 200) sim.startTack();
        s.advance(50);
        UpdateCompass(rose, sim.st);
        const QRegion dirty = w.updateRose();
        if (dirty.isEmpty()) continue;
        ++repaints;
        partial += dirty != QRegion(w.rect());
        paint(screen, dirty);
        if (tick % 40 != 0) continue;
        QImage whole(540, 574, QImage::Format_RGB32);
        paint(whole, QRegion(w.rect()));
        ASSERT_EQ(diffBox(screen, whole), "") << "tick " << tick;
    }
    QImage whole(540, 574, QImage::Format_RGB32);
    paint(whole, QRegion(w.rect()));
    EXPECT_EQ(diffBox(screen, whole), "");
    EXPECT_NE(diffBox(screen, first), "");
    EXPECT_GT(partial, 50) << "of " << repaints << " repaints";
}

// The boat-speed and heading arrows point along their bearing at every
// heading, short or long (450 - B is folded into the circle before use).
TEST(Compass, ArrowsPointAlongTheirBearingAllRound) {
    for (double knots : {1.8, 4.5})
        for (int heading = 0; heading < 360; heading += 15) {
            BoatState s;
            s.boatSpeed = static_cast<float>(knots);
            s.headingTrue = s.courseThroughWater = static_cast<float>(heading);
            // No wind: the rose on its five-knot scale, only the boat's arrows drawn.
            CompassModel rose;
            InitCompass(rose);
            UpdateCompass(rose, s);
            const QImage img = draw(rose);
            double sx = 0, sy = 0;
            int n = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (qBlue(img.pixel(x, y)) > 180 && qRed(img.pixel(x, y)) < 90 && qGreen(img.pixel(x, y)) < 90) {
                        // the boat-speed arrow, blue
                        sx += x - rose.CentreXY.x;
                        sy += y - rose.CentreXY.y;
                        ++n;
                    }
            ASSERT_GT(n, 10) << heading;
            const double bx = std::sin(heading * M_PI / 180), by = -std::cos(heading * M_PI / 180);
            EXPECT_GT((sx * bx + sy * by) / n, 10) << knots << " kn at " << heading; // along the bearing
        }
}

// The speed rings always match the scale: when the speed class changes (a
// wind that grows from 6 to 32 kn) the rose on screen is the one a fresh
// widget draws, rings and labels included.
TEST(Compass, SpeedRingsFollowTheScale) {
    QImage backdrop(540, 574, QImage::Format_ARGB32_Premultiplied);
    backdrop.fill(QColor(0xC5, 0xD9, 0xEA));
    auto picture = [&](const CompassModel& m, CompassWidget* reuse) {
        std::unique_ptr<CompassWidget> fresh;
        CompassWidget* w = reuse;
        if (!w) {
            fresh = std::make_unique<CompassWidget>(m);
            w = fresh.get();
            w->resize(540, 574);
            w->setBackdrop(backdrop);
        }
        w->updateRose();
        QImage img(540, 574, QImage::Format_RGB32);
        w->QWidget::render(&img, QPoint(), QRegion(w->rect()), QWidget::DrawChildren);
        return img;
    };
    CompassModel rose;
    InitCompass(rose);
    BoatState s;
    s.trueWindSpeed = 6;
    s.trueWindDirection = 20;
    UpdateCompass(rose, s);
    CompassWidget w(rose);
    w.resize(540, 574);
    w.setBackdrop(backdrop);
    picture(rose, &w); // the rose of 5 to 10 knots, cached
    s.trueWindSpeed = 32;
    UpdateCompass(rose, s);
    ASSERT_NE(rose.FactConvers, 0);
    EXPECT_EQ(diffBox(picture(rose, &w), picture(rose, nullptr)), "");
}

namespace {

// The zoom of the window's layout on a 1366 x 768 laptop: the surface as
// placed on that screen, under a menu bar and a window frame.
double laptopZoom() {
    const QRect placed = WindowPlacement(QRect(0, 0, 1366, 768), MainWindow::kSurface, QSize(4, 4 + 24));
    return (placed.width() - 4) / double(MainWindow::kSurface.width());
}

// The rose as the window makes it: its size in the design, its bold font,
// and the zoom of the layout.
struct ZoomedRose {
    CompassModel model;
    CompassWidget widget{model};
    explicit ZoomedRose(double zoom) {
        InitCompass(model);
        QFont f = widget.font();
        f.setBold(true);
        widget.setFont(f);
        widget.setProperty("zoom", zoom);
        widget.resize(int(std::lround(540 * zoom)), int(std::lround(574 * zoom)));
    }
};

} // namespace

// On a small screen the whole layout shrinks; the bearing labels and the
// speed rings' labels keep digits that can be read, whole.
TEST(Compass, LabelsReadableOnASmallScreen) {
    const double laptop = laptopZoom();
    ASSERT_LT(laptop, 0.85); // the laptop does shrink the layout
    for (double zoom : {laptop, 0.6, 1.0, 1.3}) {
        ZoomedRose rose(zoom);
        const QFont font = CompassWidget::LabelFont(rose.widget.font(), zoom);
        const QFontMetricsF fm(font);
        // Digits on the screen: their height in the design's pixels, zoomed.
        EXPECT_GE(fm.tightBoundingRect("000").height() * zoom, 9) << "zoom " << zoom;
        EXPECT_GE(fm.tightBoundingRect("5 nds").height() * zoom, 9) << "zoom " << zoom;
        // Every ring inside the rim has its label, across the ring, its box
        // holding the text top and bottom included (at the smallest zoom the
        // labels are too tall for the rings next to the rim).
        BoatState s;
        for (float wind : {3.0f, 8.0f, 14.0f, 28.0f, 45.0f}) {
            s.trueWindSpeed = wind;
            UpdateCompass(rose.model, s);
            const bool small = rose.model.etalon <= 5;
            const int step = small ? 1 : 5;
            int labelled = 0;
            const double within = zoom < laptop ? 60 : 20;
            for (int v = step; v * rose.model.FactConvers < kCompassRadius - within; v += step) {
                const QString label = v == 1 ? "1 nd" : QString("%1 nds").arg(v);
                const double r = std::round(v * rose.model.FactConvers);
                const QRectF box = rose.widget.ringLabelBox(r, label);
                EXPECT_GE(box.height(), fm.height()) << label.toStdString() << " at " << wind << " kn";
                EXPECT_GE(box.width(), fm.horizontalAdvance(label)) << label.toStdString();
                EXPECT_LE(box.top(), rose.model.CentreXY.y - r) << label.toStdString();
                EXPECT_GE(box.bottom(), rose.model.CentreXY.y - r) << label.toStdString();
                ++labelled;
            }
            EXPECT_GE(labelled, small ? 4 : 1) << wind << " kn, zoom " << zoom;
        }
    }
}

// The waypoint arrow points at any bearing without covering a bearing label
// (000 when the mark lies north), yet reaches well out over the face; the
// speed rings' labels keep clear of "000" too.
TEST(Compass, WaypointArrowAndRingLabelsLeaveTheBearingLabelsClear) {
    for (double zoom : {laptopZoom(), 1.0}) {
        ZoomedRose rose(zoom);
        std::vector<QPainterPath> labels;
        for (int b = 0; b < 360; b += 30) {
            QPainterPath label;
            label.addPolygon(rose.widget.bearingLabelOutline(b));
            label.closeSubpath();
            labels.push_back(label);
        }
        const QPointF centre(rose.model.CentreXY.x, rose.model.CentreXY.y);
        BoatState s;
        s.trueWindSpeed = 12;
        s.waypointBearingKnown = true;
        for (int bearing = 0; bearing < 360; bearing += 3) {
            s.bearingToWaypoint = float(bearing);
            UpdateCompass(rose.model, s);
            const TArrow shown = rose.widget.shownWaypointArrow();
            EXPECT_GT(shown.Len, 0.75 * kCompassRadius) << bearing;
            const QPainterPath arrow = CompassWidget::ArrowOutline(shown, centre);
            ASSERT_FALSE(arrow.isEmpty());
            for (std::size_t k = 0; k < labels.size(); ++k)
                EXPECT_FALSE(arrow.intersects(labels[k]))
                    << "waypoint at " << bearing << " covers the label " << 30 * k << " at zoom " << zoom;
        }
        // The arrow the model holds does reach the labels: the rose shortens it.
        s.bearingToWaypoint = 0;
        UpdateCompass(rose.model, s);
        EXPECT_TRUE(CompassWidget::ArrowOutline(rose.model.ArrowDirWP, centre).intersects(labels[0]));
        for (float wind : {3.0f, 8.0f, 14.0f, 28.0f, 45.0f}) {
            s.trueWindSpeed = wind;
            UpdateCompass(rose.model, s);
            for (int v = 1; v <= 40; ++v) {
                const double r = std::round(v * rose.model.FactConvers);
                if (r > kCompassRadius) break;
                const QRectF rect = rose.widget.ringLabelBox(r, QString("%1 nds").arg(v));
                if (rect.isEmpty()) continue; // no label on this ring
                QPainterPath box;
                box.addRect(rect);
                EXPECT_FALSE(box.intersects(labels[0])) << v << " kn ring at " << wind << " kn, zoom " << zoom;
            }
        }
    }
}
