#include "ui/compass_widget.hpp"

#include "ui/blit.hpp"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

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

} // namespace

CompassWidget::CompassWidget(const CompassModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void CompassWidget::setBackdrop(const QImage& backdrop) {
    backdrop_ = backdrop;
    setAttribute(Qt::WA_TranslucentBackground, backdrop_.isNull());
    setAttribute(Qt::WA_OpaquePaintEvent, !backdrop_.isNull());
    rose_ = QPixmap();
}

// The waypoint arrow moves with the bearing, a fraction of a degree a second:
// it is drawn again only when its tip reaches another pixel.
std::array<int, 4> CompassWidget::waypointKey() const {
    const TArrow& a = model_.ArrowDirWP;
    const double ang = a.Angle * kDeg;
    return {int(std::lround(a.Org.x)), int(std::lround(a.Org.y)), int(std::lround(a.Org.x + a.Len * std::cos(ang))),
            int(std::lround(a.Org.y - a.Len * std::sin(ang)))};
}

void CompassWidget::updateRose() {
    // Nothing to do when no arrow moved by a pixel and the boat did not turn.
    std::vector<int> sig;
    sig.reserve(64);
    const CompassModel& mm = model_;
    for (const TArrow* a : {&mm.ArrowTrueWind, &mm.ArrowBoatSpeed, &mm.ArrowHeading, &mm.ArrowApparWind,
                            &mm.ArrowBoatVelocityWind, &mm.ArrowDirWP, &mm.ArrowCurrent, &mm.ArrowSurfaceWind,
                            &mm.ArrowCOGSOG, &mm.ArrowGVW})
        for (double v : {double(a->Org.x), double(a->Org.y), double(a->Ext.x), double(a->Ext.y), double(a->Len),
                         2.0 * a->Angle, double(a->Epaiss)})
            sig.push_back(int(std::lround(v)));
    sig.push_back(int(std::lround(2 * heading_)));
    sig.push_back(int(std::lround(100 * mm.FactConvers)));
    sig.push_back(mm.etalon <= 5);
    if (sig == signature_) return;
    signature_ = std::move(sig);
    // The whole control but its buttons: they need no repaint at each tick.
    // Only where the arrows and the boat are now and were before: the rest of
    // the rose does not change between two ticks.
    QRectF now(model_.CentreXY.x - 25, model_.CentreXY.y - 25, 50, 50);
    const CompassModel& m = model_;
    if (m.FactConvers != 0)
        for (const TArrow* a : {&m.ArrowTrueWind, &m.ArrowBoatSpeed, &m.ArrowHeading, &m.ArrowApparWind,
                                &m.ArrowBoatVelocityWind, &m.ArrowCurrent, &m.ArrowSurfaceWind,
                                &m.ArrowCOGSOG, &m.ArrowGVW}) {
            const double ang = a->Angle * kDeg;
            const QPointF tip(a->Org.x + a->Len * std::cos(ang), a->Org.y - a->Len * std::sin(ang));
            for (QPointF q : {QPointF(a->Org.x, a->Org.y), QPointF(a->Ext.x, a->Ext.y), tip})
                now |= QRectF(q - QPointF(16, 16), QSizeF(32, 32));
        }
    const QRect area = now.toAlignedRect() & rect();
    QRegion dirty = QRegion(area) | QRegion(lastDirty_);
    lastDirty_ = area;
    // The waypoint arrow is drawn with the rose: when it moves, all is redrawn.
    if (waypointKey() != wpKey_ || (m.FactConvers != 0) != wpShown_) dirty = QRegion(rect());
    // Nor the widgets laid over it (the heading read-out), which would be
    // redrawn with it.
    for (QObject* o : children())
        if (auto* w = qobject_cast<QWidget*>(o); w && w->isVisible()) dirty -= w->geometry();
    if (QWidget* p = parentWidget())
        for (QObject* o : p->children())
            if (auto* w = qobject_cast<QWidget*>(o); w && w != this && w->isVisible())
                dirty -= w->geometry().translated(-pos());
    update(dirty);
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
    // Over its backdrop the rose is opaque: the frame is composed off screen
    // under one rectangle, then copied to the parts that need it.
    const qreal dpr = devicePixelRatioF();
    if (frame_.size() != size() * dpr) {
        frame_ = QImage(size() * dpr, QImage::Format_RGB32);
        frame_.setDevicePixelRatio(dpr);
    }
    {
        QPainter fp(&frame_);
        fp.setClipRect(e->rect());
        render(fp);
    }
    BlitRegion(p, e->region(), frame_);
}

void CompassWidget::drawRose(QPainter& p, double R, QPointF c) {
    const CompassModel& m = model_;
    QFont font = p.font();
    font.setBold(true);
    p.setFont(font);
    const double TW = QFontMetricsF(font).horizontalAdvance("000");
    const double d = R - m.LongueurGraduationMajeure - TW / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0));
    p.drawEllipse(c, R, R);
    p.setBrush(QColor(0xFF, 0xFF, 0xF0));
    p.drawEllipse(c, R - 2, R - 2);
    const int A = m.GraduationMajeure > 0 ? int(360 / m.GraduationMajeure) : 0;
    const int B = m.GraduationMineure > 0 ? int(m.GraduationMajeure / m.GraduationMineure) : 0;
    const int side = int(std::lround(2 * TW));
    for (int i = 0; i < A; ++i) {
        const double theta = i * m.GraduationMajeure;
        const QPointF u(std::sin(theta * kDeg), -std::cos(theta * kDeg));
        // The label, rotated so that its top faces outwards.
        char text[8];
        std::snprintf(text, sizeof text, "%.3d", int(std::lround(i * m.GraduationMajeure)));
        p.save();
        p.translate(c + d * u);
        p.rotate(theta);
        p.fillRect(QRectF(-side / 2.0, -side / 2.0, side, side), QColor(0xFF, 0xFF, 0xF0));
        p.setPen(Qt::black);
        p.drawText(QRectF(-side / 2.0, -side / 2.0, side, side), Qt::AlignCenter, text);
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

void CompassWidget::drawSpeedScale(QPainter& p) {
    const CompassModel& m = model_;
    const double scale = m.FactConvers;
    if (scale == 0) return;
    const QPointF P(m.CentreXY.x, m.CentreXY.y);
    QFontMetricsF fm(p.font());
    const QSizeF box(std::round(2 * fm.horizontalAdvance("000")), std::round(fm.height()) - 5);
    const bool small = m.etalon <= 5;
    for (int k = 0; k < (small ? 5 : 8); ++k) {
        const int v = small ? k + 1 : 5 * (k + 1);
        const double r = std::round(v * scale);
        const QString label = v == 1 ? "1 nd" : QString("%1 nds").arg(v);
        const QPointF tl(P.x() - (k == 0 ? 10 : 15), P.y() - r - 12);
        p.fillRect(QRectF(tl, box), QColor(0xFF, 0xFF, 0xF0));
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.drawText(QRectF(tl, box), Qt::AlignCenter, label);
        p.save();
        p.setOpacity(0.2);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(P, r, r);
        p.restore();
    }
}

void CompassWidget::DrawArrow(QPainter& p, const TArrow& in, QPointF c) {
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
    if (a.Angle < 0) a.Angle += 360;
    if (!(a.Len > 10)) return;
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
    QPen pen(argb(a.ArrCol), a.Epaiss);
    pen.setStyle(a.Styltrait == TStyltrait::plein ? Qt::SolidLine
                 : a.Styltrait == TStyltrait::tiret ? Qt::DashLine
                                                     : Qt::DashDotLine);
    p.setPen(pen);
    p.drawLine(S, E);
    const double al = (a.Angle - 23) * kDeg, be = (a.Angle + 23) * kDeg, an = a.Angle * kDeg;
    const double s = a.Typ == TArrowTyp::convergente ? -1 : 1;
    const QPointF q1(E.x() - s * std::rint(12 * std::cos(al)), E.y() + s * std::rint(12 * std::sin(al)));
    const QPointF q2(E.x() - s * std::rint(6 * std::cos(an)), E.y() + s * std::rint(6 * std::sin(an)));
    const QPointF q3(E.x() - s * std::rint(12 * std::cos(be)), E.y() + s * std::rint(12 * std::sin(be)));
    pen.setStyle(Qt::SolidLine);
    p.setPen(pen);
    p.setBrush(argb(a.ArrCol));
    p.drawPolygon(QPolygonF({E, q1, q2, q3}));
}

void CompassWidget::render(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    const double R = std::min(width(), height()) / 2.0;
    const QPointF c(width() / 2.0, height() / 2.0);
    // The rose only changes with the size: drawn once into a pixmap.
    const qreal dpr = devicePixelRatioF();
    // The speed rings change with the speed class only: drawn with the rose.
    const bool small = model_.etalon <= 5;
    if (roseSize_ != size() || rose_.isNull() || cachedScale_ != model_.FactConvers || cachedSmall_ != small) {
        cachedScale_ = model_.FactConvers;
        cachedSmall_ = small;
        rose_ = QPixmap(size() * dpr);
        rose_.setDevicePixelRatio(dpr);
        // Over its backdrop the rose is opaque: copied, not blended, at each paint.
        rose_.fill(backdrop_.isNull() ? QColor(Qt::transparent) : QColor(Qt::white));
        QPainter rp(&rose_);
        if (!backdrop_.isNull()) rp.drawImage(0, 0, backdrop_);
        rp.setRenderHint(QPainter::Antialiasing);
        rp.setRenderHint(QPainter::TextAntialiasing);
        rp.setFont(font());
        drawRose(rp, R, c);
        drawSpeedScale(rp);
        roseSize_ = size();
    }
    // The rose with the waypoint arrow, which moves a little once a second.
    const TArrow& wp = model_.ArrowDirWP;
    const bool showWp = model_.FactConvers != 0;
    const std::array<int, 4> key = waypointKey();
    if (withWaypoint_.isNull() || key != wpKey_ || showWp != wpShown_ || withWaypoint_.size() != rose_.size()) {
        withWaypoint_ = rose_.copy();
        if (showWp) {
            QPainter wpPainter(&withWaypoint_);
            wpPainter.setRenderHint(QPainter::Antialiasing);
            DrawArrow(wpPainter, wp, QPointF(model_.CentreXY.x, model_.CentreXY.y));
        }
        wpKey_ = key;
        wpShown_ = showWp;
    }
    p.drawPixmap(0, 0, withWaypoint_);
    if (!boat_.isNull()) {
        // Turned once per half degree of heading, then copied upright: a
        // transformed draw at every frame costs more than the whole rose.
        const int turn = int(std::lround(2 * heading_));
        if (rotatedBoat_.isNull() || turn != boatTurn_) {
            rotatedBoat_ = boat_.transformed(QTransform().rotate(turn / 2.0), Qt::SmoothTransformation)
                               .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            boatTurn_ = turn;
        }
        p.drawImage(QPoint(int(std::lround(model_.CentreXY.x - rotatedBoat_.width() / 2.0)),
                           int(std::lround(model_.CentreXY.y - rotatedBoat_.height() / 2.0))),
                    rotatedBoat_);
    }
    if (model_.FactConvers == 0) return;
    const QPointF centre(model_.CentreXY.x, model_.CentreXY.y);
    const CompassModel& m = model_;
    // In the order of the rose: true wind, boat speed, heading, apparent wind,
    // boat-velocity wind, (waypoint, with the rose), current, surface wind, COG/SOG, GVW.
    for (const TArrow* a : {&m.ArrowTrueWind, &m.ArrowBoatSpeed, &m.ArrowHeading, &m.ArrowApparWind,
                            &m.ArrowBoatVelocityWind, &m.ArrowCurrent, &m.ArrowSurfaceWind, &m.ArrowCOGSOG,
                            &m.ArrowGVW})
        DrawArrow(p, *a, centre);
}

} // namespace veltrim
