#include "ui/compass_widget.hpp"

#include "engine/angles.hpp"
#include "ui/screen_fit.hpp"

#include "ui/blit.hpp"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <optional>
#include <cmath>

namespace veltrim {

namespace {

constexpr double kDeg = M_PI / 180;

QColor argb(Argb c) { return QColor::fromRgba(c); }

// Direction of a screen vector, counter-clockwise from +x with y down.
double AngleOfVector(double dx, double dy) {
    if (std::fabs(dy) < 1e-120) return dx > 0 ? 0 : M_PI;
    double t = std::atan(std::fabs(dy) / std::fabs(dx));
    double r = dx > 0 ? (dy < 0 ? t : -t) : (dy < 0 ? M_PI - t : M_PI + t);
    return std::fabs(r) < 1e-120 ? 0 : r;
}

// Where an arrow is drawn: its line from S to E (pulled back from the
// centre, where the boat is) and its notched head.
struct ArrowShape {
    QPointF S, E;
    std::array<QPointF, 4> head;
};

std::optional<ArrowShape> ShapeOf(const TArrow& in, QPointF c) {
    TArrow a = in;
    if (a.Typ == TArrowTyp::libre) {
        const double dx = a.Ext.x - a.Org.x, dy = a.Ext.y - a.Org.y;
        a.Angle = std::fabs(dx) > 1e-120 ? float(AngleOfVector(dx, dy) * 57.29577951308232) : (dy > 0 ? 270 : 90);
        a.Len = float(std::sqrt(dx * dx + dy * dy));
        if (std::fabs(a.Ext.x - c.x()) < 19 && std::fabs(a.Ext.y - c.y()) < 19) {
            const double m = std::fabs(20 / std::cos((90 - a.Angle) * kDeg));
            a.Ext = {float(a.Org.x + std::rint((a.Len - m) * std::cos(a.Angle * kDeg))),
                     float(a.Org.y - std::rint((a.Len - m) * std::sin(a.Angle * kDeg)))};
        }
    }
    // A bearing B arrives as 450 - B: folded into 0..360 before the pull-back
    // below picks its quadrant (450 took the last branch and divided by cos 90).
    a.Angle = static_cast<float>(std::fmod(double(a.Angle), 360.0));
    if (a.Angle < 0) a.Angle += 360;
    if (!(a.Len > 10)) return std::nullopt;
    const QPointF S(a.Org.x, a.Org.y);
    QPointF E(a.Ext.x, a.Ext.y);
    if (a.Typ == TArrowTyp::divergente) {
        const double ang = a.Angle * kDeg;
        E = QPointF(a.Org.x + std::rint(a.Len * std::cos(ang)), a.Org.y - std::rint(a.Len * std::sin(ang)));
        if (std::fabs(E.x() - c.x()) < 19 && std::fabs(E.y() - c.y()) < 19) {
            double x = a.Angle >= 45 && a.Angle < 135   ? 90 - a.Angle
                       : a.Angle >= 135 && a.Angle < 225 ? 180 - a.Angle
                       : a.Angle >= 225 && a.Angle < 315 ? 270 - a.Angle
                                                          : -a.Angle;
            const double m = std::fabs(20 / std::cos(x * kDeg));
            E = QPointF(a.Org.x + std::rint((a.Len - m) * std::cos(ang)), a.Org.y - std::rint((a.Len - m) * std::sin(ang)));
        }
    }
    const double al = (a.Angle - 23) * kDeg, be = (a.Angle + 23) * kDeg, an = a.Angle * kDeg;
    const double s = a.Typ == TArrowTyp::convergente ? -1 : 1;
    const QPointF q1(E.x() - s * std::rint(12 * std::cos(al)), E.y() + s * std::rint(12 * std::sin(al)));
    const QPointF q2(E.x() - s * std::rint(6 * std::cos(an)), E.y() + s * std::rint(6 * std::sin(an)));
    const QPointF q3(E.x() - s * std::rint(12 * std::cos(be)), E.y() + s * std::rint(12 * std::sin(be)));
    return ArrowShape{S, E, {E, q1, q2, q3}};
}

} // namespace

CompassWidget::CompassWidget(const CompassModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setAttribute(Qt::WA_TranslucentBackground);
    // The model's arrows are in the design's pixels: the rose draws them
    // through its own zoom when the window scales the layout.
    setProperty("drawsScaled", true);
}

double CompassWidget::zoom() const {
    const QVariant z = property("zoom");
    return z.isValid() ? z.toDouble() : 1.0;
}

QSize CompassWidget::designSize() const {
    const double z = zoom();
    return QSize(int(std::lround(width() / z)), int(std::lround(height() / z)));
}

void CompassWidget::setBackdrop(const QImage& backdrop) {
    backdrop_ = backdrop;
    setAttribute(Qt::WA_TranslucentBackground, backdrop_.isNull());
    setAttribute(Qt::WA_OpaquePaintEvent, !backdrop_.isNull());
    rose_ = QImage();
}

// The waypoint arrow moves with the bearing, a fraction of a degree a second:
// it is drawn again only when its tip reaches another pixel.
std::array<int, 4> CompassWidget::waypointKey() const {
    const TArrow& a = model_.ArrowDirWP;
    const double ang = a.Angle * kDeg;
    return {int(std::lround(a.Org.x)), int(std::lround(a.Org.y)), int(std::lround(a.Org.x + a.Len * std::cos(ang))),
            int(std::lround(a.Org.y - a.Len * std::sin(ang)))};
}

std::array<const TArrow*, 9> CompassWidget::movingArrows() const {
    const CompassModel& m = model_;
    // In the order of the rose: true wind, boat speed, heading, apparent wind,
    // boat-velocity wind, (waypoint, with the rose), current, surface wind,
    // COG/SOG, GVW.
    return {&m.ArrowTrueWind, &m.ArrowBoatSpeed, &m.ArrowHeading,    &m.ArrowApparWind, &m.ArrowBoatVelocityWind,
            &m.ArrowCurrent,  &m.ArrowSurfaceWind, &m.ArrowCOGSOG, &m.ArrowGVW};
}

namespace {

constexpr int kCell = 16;

// An arrow to the pixel, with its look: while this does not change, the
// arrow drawn last stays on the screen.
std::array<int, 10> ArrowKey(const TArrow& a) {
    const double ang = a.Angle * kDeg;
    auto px = [](double v) { return std::isfinite(v) ? int(std::lround(std::clamp(v, -1e6, 1e6))) : 0; };
    return {px(a.Org.x), px(a.Org.y), px(a.Ext.x), px(a.Ext.y), px(a.Org.x + a.Len * std::cos(ang)),
            px(a.Org.y - a.Len * std::sin(ang)), px(2 * a.Epaiss), int(a.Typ), int(a.Styltrait), int(a.ArrCol)};
}

// The cells of a 16-pixel grid under an arrow's line and head. Whether the
// line ends at its extremity or at its angle and length depends on its kind:
// both are covered.
QRegion ArrowCells(const TArrow& a, QPointF centre, QSize size) {
    const std::optional<ArrowShape> shape = ShapeOf(a, centre);
    if (!shape) return {};
    const int cols = size.width() / kCell + 1, rows = size.height() / kCell + 1;
    std::vector<char> cells(std::size_t(cols) * rows, 0);
    auto mark = [&](QPointF q, double r) {
        if (!std::isfinite(q.x()) || !std::isfinite(q.y())) return;
        const int x0 = std::max(0, int(std::floor((q.x() - r) / kCell))), x1 = std::min(cols - 1, int(std::floor((q.x() + r) / kCell)));
        const int y0 = std::max(0, int(std::floor((q.y() - r) / kCell))), y1 = std::min(rows - 1, int(std::floor((q.y() + r) / kCell)));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) cells[std::size_t(y) * cols + x] = 1;
    };
    // Half the pen, a pixel of smoothing and half the 8-pixel step between
    // two marked points.
    const double width = a.Epaiss / 2.0 + 2 + 4;
    const QPointF d = shape->E - shape->S;
    const double length = std::hypot(d.x(), d.y());
    const int steps = std::isfinite(length) ? std::min(400, std::max(1, int(length / 8))) : 0;
    for (int k = 0; k <= steps; ++k) mark(shape->S + d * (double(k) / steps), width);
    for (QPointF q : shape->head) mark(q, a.Epaiss / 2.0 + 2);
    std::vector<QRect> runs;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols;) {
            if (!cells[std::size_t(y) * cols + x]) {
                ++x;
                continue;
            }
            const int x0 = x;
            while (x < cols && cells[std::size_t(y) * cols + x]) ++x;
            runs.emplace_back(x0 * kCell, y * kCell, (x - x0) * kCell, kCell);
        }
    QRegion r;
    r.setRects(runs.data(), int(runs.size()));
    return r;
}

} // namespace

QRegion CompassWidget::updateRose() {
    // Only what moved by a pixel is drawn again, where it is now and where it
    // was: the rest of the rose does not change between two ticks.
    const CompassModel& m = model_;
    const bool shown = m.FactConvers != 0;
    QRegion dirty; // in the design's pixels
    bool all = false;
    if (cellsSize_ != size()) { // cells of another size: all afresh
        cellsSize_ = size();
        cells_ = {};
        arrowKeys_ = {};
        all = true;
    }
    const auto arrows = movingArrows();
    for (std::size_t i = 0; i < arrows.size(); ++i) {
        const std::array<int, 10> key = ArrowKey(*arrows[i]);
        if (key == arrowKeys_[i] && shown == drawn_.shown && !cells_[i].isEmpty() == shown) continue;
        arrowKeys_[i] = key;
        drawn_.arrows[i] = *arrows[i];
        dirty |= cells_[i];
        cells_[i] = shown ? ArrowCells(*arrows[i], QPointF(m.CentreXY.x, m.CentreXY.y), designSize()) : QRegion();
        dirty |= cells_[i];
    }
    drawn_.shown = shown;
    const int turn = int(std::lround(2 * heading_));
    if (turn != drawn_.turn) {
        drawn_.turn = turn;
        dirty |= QRect(int(m.CentreXY.x) - 30, int(m.CentreXY.y) - 30, 60, 60);
    }
    // The targets, when one moved by a pixel or changed colour.
    {
        std::vector<std::array<int, 3>> key;
        QRegion cells;
        const QPointF c(m.CentreXY.x, m.CentreXY.y);
        for (const RoseMark& mark : marks_) {
            const QPolygonF t = TargetTriangle(c, targetRadius(), mark);
            key.push_back({int(std::lround(t[0].x())), int(std::lround(t[0].y())),
                           int(std::lround(t[1].x())) * 2 + (mark.danger ? 1 : 0)});
            cells |= t.boundingRect().toAlignedRect().adjusted(-2, -2, 2, 2);
        }
        if (key != marksKey_) {
            dirty |= marksCells_;
            dirty |= cells;
            marksKey_ = std::move(key);
            marksCells_ = cells;
            drawnMarks_ = marks_;
        }
    }
    // The rose itself changes with the scale and the waypoint arrow: all of it.
    const bool small = m.etalon <= 5;
    if (waypointKey() != wpKey_ || shown != wpShown_ || m.FactConvers != cachedScale_ || small != cachedSmall_)
        all = true;
    if (all) {
        dirty = QRegion(rect());
    } else if (const double z = zoom(); z != 1 && !dirty.isEmpty()) {
        QRegion onScreen; // each cell at the zoom, a pixel wider for the smoothing
        for (const QRect& r : dirty) onScreen |= ScaledRect(r, z).adjusted(-1, -1, 1, 1);
        dirty = onScreen & rect();
    }
    if (dirty.isEmpty()) return dirty;
    // Nor the widgets laid over it (the heading read-out), which would be
    // redrawn with it.
    for (QObject* o : children())
        if (auto* w = qobject_cast<QWidget*>(o); w && w->isVisible()) dirty -= w->geometry();
    if (QWidget* p = parentWidget())
        for (QObject* o : p->children())
            if (auto* w = qobject_cast<QWidget*>(o); w && w != this && w->isVisible())
                dirty -= w->geometry().translated(-pos());
    update(dirty);
    return dirty;
}

void CompassWidget::setTargets(std::vector<RoseMark> marks) { marks_ = std::move(marks); }

double CompassWidget::targetRadius() const {
    const QSize design = designSize(); // the targets are drawn in the design's pixels, as the arrows
    return std::min(design.width(), design.height()) / 2.0 - model_.LongueurGraduationMajeure;
}

QPolygonF CompassWidget::TargetTriangle(QPointF c, double radius, const RoseMark& m) {
    const double b = m.bearing * kPi / 180, k = m.course * kPi / 180;
    const QPointF at = c + QPointF(std::sin(b), -std::cos(b)) * (radius * m.range);
    const QPointF ahead(std::sin(k), -std::cos(k)), beam(std::cos(k), std::sin(k));
    // Tip first, then the two corners of the base: 14 pixels long, 10 wide.
    return QPolygonF({at + ahead * 9, at - ahead * 5 + beam * 5, at - ahead * 5 - beam * 5});
}

void CompassWidget::drawTargets(QPainter& p, const std::vector<RoseMark>& marks) {
    const QPointF c(model_.CentreXY.x, model_.CentreXY.y);
    for (const RoseMark& m : marks) {
        const QColor colour = m.danger ? QColor(0xFF, 0, 0) : QColor(0x00, 0x64, 0x00);
        p.setPen(QPen(colour.darker(130), 1));
        p.setBrush(m.danger ? colour : QColor(0x00, 0x64, 0x00, 90));
        p.drawPolygon(TargetTriangle(c, targetRadius(), m));
    }
}

void CompassWidget::setBoat(const QImage& boat, double heading) {
    if (boat.cacheKey() != boatKey_) {
        boatKey_ = boat.cacheKey();
        boat_ = boat.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        rotatedBoat_ = QImage();
    }
    heading_ = heading;
}

void CompassWidget::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    if (backdrop_.isNull()) {
        render(p);
        return;
    }
    // Over its backdrop the rose is opaque: copied rectangle by rectangle,
    // then the boat and the arrows over it, within the dirty region only.
    BlitRegion(p, e->region(), stillPicture());
    p.setClipRegion(e->region());
    p.scale(zoom(), zoom());
    // The arrows as last asked for: an arrow that moved by less than a pixel
    // is drawn where it was, so that a repaint of a part of it joins
    // the rest on the screen.
    drawMoving(p, drawn_);
}

QFont CompassWidget::LabelFont(QFont f, double zoom) {
    f.setBold(true);
    if (!(zoom > 0)) zoom = 1;
    // The rose is drawn in the design's pixels and scaled by the zoom: on a
    // small screen the font as set would shrink with it. Its digits are kept
    // at least kLabelDigitPixels tall on the screen.
    const double digits = QFontMetricsF(f).tightBoundingRect("0123456789").height();
    const double px = f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
    if (digits > 0 && digits * zoom < kLabelDigitPixels)
        f.setPixelSize(int(std::ceil(px * kLabelDigitPixels / (digits * zoom))));
    return f;
}

double CompassWidget::labelRadius(const QFontMetricsF& fm, double R) const {
    // The label's top faces outwards, just inside the major graduations.
    return R - model_.LongueurGraduationMajeure - 2 - fm.height() / 2;
}

QSizeF CompassWidget::LabelBox(const QFontMetricsF& fm) { return {fm.horizontalAdvance("000") + 4, fm.height()}; }

QPolygonF CompassWidget::bearingLabelOutline(double bearing) const {
    const QSize design = designSize();
    const double R = std::min(design.width(), design.height()) / 2.0;
    const QPointF c(design.width() / 2.0, design.height() / 2.0);
    const QFontMetricsF fm(LabelFont(font(), zoom()));
    const QSizeF box = LabelBox(fm);
    const double d = labelRadius(fm, R);
    QTransform t;
    t.translate(c.x() + d * std::sin(bearing * kDeg), c.y() - d * std::cos(bearing * kDeg));
    t.rotate(bearing);
    return t.map(QPolygonF(QRectF(QPointF(-box.width() / 2, -box.height() / 2), box)));
}

TArrow CompassWidget::shownWaypointArrow() const {
    // The arrow points at the waypoint's bearing and stops short of the
    // labels, so that the bearing it points at stays readable.
    TArrow a = model_.ArrowDirWP;
    const QSize design = designSize();
    const double R = std::min(design.width(), design.height()) / 2.0;
    const QFontMetricsF fm(LabelFont(font(), zoom()));
    const double inner = labelRadius(fm, R) - fm.height() / 2 - 3;
    if (a.Len > inner) a.Len = float(std::max(0.0, inner));
    return a;
}

QPainterPath CompassWidget::ArrowOutline(const TArrow& a, QPointF centre) {
    QPainterPath out;
    const std::optional<ArrowShape> shape = ShapeOf(a, centre);
    if (!shape) return out;
    QPainterPath line(shape->S);
    line.lineTo(shape->E);
    QPainterPathStroker stroker;
    stroker.setWidth(std::max(1.0, double(a.Epaiss)) + 1); // and a pixel of smoothing
    out = stroker.createStroke(line);
    QPainterPath head;
    head.addPolygon(QPolygonF({shape->head[0], shape->head[1], shape->head[2], shape->head[3]}));
    head.closeSubpath();
    return out.united(head);
}

void CompassWidget::drawRose(QPainter& p, double R, QPointF c) {
    const CompassModel& m = model_;
    p.setFont(LabelFont(p.font(), zoom()));
    const QFontMetricsF fm(p.font());
    const QSizeF box = LabelBox(fm);
    const double d = labelRadius(fm, R);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0));
    p.drawEllipse(c, R, R);
    p.setBrush(QColor(0xFF, 0xFF, 0xF0));
    p.drawEllipse(c, R - 2, R - 2);
    const int A = m.GraduationMajeure > 0 ? int(360 / m.GraduationMajeure) : 0;
    const int B = m.GraduationMineure > 0 ? int(m.GraduationMajeure / m.GraduationMineure) : 0;
    for (int i = 0; i < A; ++i) {
        const double theta = i * m.GraduationMajeure;
        const QPointF u(std::sin(theta * kDeg), -std::cos(theta * kDeg));
        // The label, rotated so that its top faces outwards.
        char text[8];
        std::snprintf(text, sizeof text, "%.3d", int(std::lround(i * m.GraduationMajeure)));
        p.save();
        p.translate(c + d * u);
        p.rotate(theta);
        p.setPen(Qt::black);
        p.drawText(QRectF(QPointF(-box.width() / 2, -box.height() / 2), box), Qt::AlignCenter, text);
        p.restore();
        p.setPen(QPen(Qt::black, 1));
        if (m.MontreGraduationMajeure) {
            p.drawLine(c + R * u, c + (R - m.LongueurGraduationMajeure) * u);
            if (m.MontreGraduationMineure && m.GraduationMineure > 0)
                for (int k = 1; k < B; ++k) {
                    const double t2 = (theta + k * m.GraduationMineure) * kDeg;
                    const QPointF v(std::sin(t2), -std::cos(t2));
                    p.drawLine(c + R * v, c + (R - m.LongueurGraduationMineure) * v);
                }
        }
    }
}

QRectF CompassWidget::ringLabelBox(double r, const QString& label) const {
    const QSize design = designSize();
    const double R = std::min(design.width(), design.height()) / 2.0;
    const QFontMetricsF fm(LabelFont(font(), zoom()));
    // Centred on its ring above the boat, the whole height of the font, or
    // moved in to stay clear of the bearing labels while the ring still
    // crosses it; a ring further out (the outer ring, at the rim) has none:
    // an empty box.
    const double inner = labelRadius(fm, R) - fm.height() / 2;
    const double at = std::min(r, inner - fm.height() / 2 - 1);
    if (r - at > fm.height() / 2) return {};
    const double w = fm.horizontalAdvance(label) + 6;
    return QRectF(model_.CentreXY.x - w / 2, model_.CentreXY.y - at - fm.height() / 2, w, fm.height());
}

void CompassWidget::drawSpeedScale(QPainter& p) {
    const CompassModel& m = model_;
    const double scale = m.FactConvers;
    if (scale == 0) return;
    const QPointF P(m.CentreXY.x, m.CentreXY.y);
    const bool small = m.etalon <= 5;
    const QSize design = designSize();
    const double R = std::min(design.width(), design.height()) / 2.0;
    for (int k = 0; k < (small ? 5 : 8); ++k) {
        const int v = small ? k + 1 : 5 * (k + 1);
        const double r = std::round(v * scale);
        if (r > R - 2) break; // beyond the face: the rings of faster classes
        const QString label = v == 1 ? "1 nd" : QString("%1 nds").arg(v);
        p.save();
        p.setOpacity(0.2);
        p.setBrush(Qt::NoBrush);
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.drawEllipse(P, r, r);
        p.restore();
        // Over its ring, on the face's colour, so that the ring does not cross it.
        const QRectF box = ringLabelBox(r, label);
        if (box.isEmpty()) continue;
        p.fillRect(box, QColor(0xFF, 0xFF, 0xF0));
        p.setPen(QColor(0x60, 0x60, 0x60));
        p.drawText(box, Qt::AlignCenter, label);
    }
}

void CompassWidget::DrawArrow(QPainter& p, const TArrow& a, QPointF c) {
    const std::optional<ArrowShape> shape = ShapeOf(a, c);
    if (!shape) return;
    QPen pen(argb(a.ArrCol), a.Epaiss);
    pen.setStyle(a.Styltrait == TStyltrait::plein ? Qt::SolidLine
                 : a.Styltrait == TStyltrait::tiret ? Qt::DashLine
                                                     : Qt::DashDotLine);
    p.setPen(pen);
    p.drawLine(shape->S, shape->E);
    pen.setStyle(Qt::SolidLine);
    p.setPen(pen);
    p.setBrush(argb(a.ArrCol));
    p.drawPolygon(shape->head.data(), int(shape->head.size()));
}

const QImage& CompassWidget::stillPicture() {
    const QSize design = designSize();
    const double R = std::min(design.width(), design.height()) / 2.0;
    const QPointF c(design.width() / 2.0, design.height() / 2.0);
    // The rose only changes with the size: drawn once into a picture.
    const qreal dpr = devicePixelRatioF();
    // The speed rings change with the speed class only: drawn with the rose.
    const bool small = model_.etalon <= 5;
    bool roseRedrawn = false;
    if (roseSize_ != size() || rose_.isNull() || cachedScale_ != model_.FactConvers || cachedSmall_ != small) {
        roseRedrawn = true;
        cachedScale_ = model_.FactConvers;
        cachedSmall_ = small;
        // Over its backdrop the rose is opaque: copied, not blended, at each paint.
        rose_ = QImage(size() * dpr, backdrop_.isNull() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        rose_.setDevicePixelRatio(dpr);
        rose_.fill(backdrop_.isNull() ? QColor(Qt::transparent) : QColor(Qt::white));
        QPainter rp(&rose_);
        if (!backdrop_.isNull()) rp.drawImage(0, 0, backdrop_);
        rp.scale(zoom(), zoom());
        rp.setRenderHint(QPainter::Antialiasing);
        rp.setRenderHint(QPainter::TextAntialiasing);
        rp.setFont(font());
        drawRose(rp, R, c);
        drawSpeedScale(rp);
        roseSize_ = size();
    }
    // The rose with the waypoint arrow, which moves a little once a second.
    const bool showWp = model_.FactConvers != 0;
    const std::array<int, 4> key = waypointKey();
    // Made anew from the rose whenever the rose itself was (new speed rings).
    if (withWaypoint_.isNull() || roseRedrawn || key != wpKey_ || showWp != wpShown_ ||
        withWaypoint_.size() != rose_.size()) {
        withWaypoint_ = rose_.copy();
        if (showWp) {
            QPainter wpPainter(&withWaypoint_);
            wpPainter.scale(zoom(), zoom());
            wpPainter.setRenderHint(QPainter::Antialiasing);
            DrawArrow(wpPainter, shownWaypointArrow(), QPointF(model_.CentreXY.x, model_.CentreXY.y));
        }
        wpKey_ = key;
        wpShown_ = showWp;
    }
    return withWaypoint_;
}

CompassWidget::Moving CompassWidget::liveMoving() const {
    Moving now;
    const auto arrows = movingArrows();
    for (std::size_t i = 0; i < arrows.size(); ++i) now.arrows[i] = *arrows[i];
    now.shown = model_.FactConvers != 0;
    now.turn = int(std::lround(2 * heading_));
    return now;
}

void CompassWidget::drawMoving(QPainter& p, const Moving& what) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform, zoom() != 1);
    if (!boat_.isNull()) {
        // Turned once per half degree of heading, then copied upright: a
        // transformed draw at every frame costs more than the whole rose.
        const int turn = what.turn;
        if (rotatedBoat_.isNull() || turn != boatTurn_) {
            rotatedBoat_ = boat_.transformed(QTransform().rotate(turn / 2.0), Qt::SmoothTransformation)
                               .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            boatTurn_ = turn;
        }
        p.drawImage(QPoint(int(std::lround(model_.CentreXY.x - rotatedBoat_.width() / 2.0)),
                           int(std::lround(model_.CentreXY.y - rotatedBoat_.height() / 2.0))),
                    rotatedBoat_);
    }
    const QPointF centre(model_.CentreXY.x, model_.CentreXY.y);
    if (what.shown)
        for (const TArrow& a : what.arrows) DrawArrow(p, a, centre);
    // The traffic over the arrows: a ship matters more than a wind.
    drawTargets(p, &what == &drawn_ ? drawnMarks_ : marks_);
}

void CompassWidget::render(QPainter& p) {
    p.drawImage(0, 0, stillPicture());
    p.save();
    p.scale(zoom(), zoom());
    drawMoving(p, liveMoving());
    p.restore();
}

} // namespace veltrim
