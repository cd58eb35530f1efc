/*
 * Shows the polar diagram in the "Polaire" dialog. PolarView reads the session's polar, wind and
 * boat, packs them into a caption and hands them to its PolarPlot. The plot keeps its own copy of
 * the polar and rebuilds the diagram through BuildPolarDiagram whenever the data or its size
 * change. paintEvent only draws the stored diagram: the half-disk face, rings and spokes, one
 * curve per wind column, the present-wind curve, the best-angle marks, the boat, and a legend in a
 * kLegendWidth strip on the right. The dialog refreshes each time it is shown.
 */
#include "ui/polar_view.hpp"

#include "engine/number_reader.hpp"

#include <QDialogButtonBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace veltrim {

namespace {

constexpr double kRad = 3.14159265358979323846 / 180;

// The window's own colours: the rose's ivory face, the legend's pens.
const QColor kFace(0xFF, 0xFF, 0xF0);
const QColor kBackground(0xC5, 0xD9, 0xEA);
const QColor kTitle(0x4B, 0x00, 0x82);
const QColor kPresent(0xFF, 0x00, 0x00);    // as the apparent wind: the wind of the moment
const QColor kCloseHauled(0x00, 0x80, 0x00);
const QColor kRunning(0xD2, 0x69, 0x1E);
const QColor kBoat(0x00, 0x00, 0xFF);       // as the boat's speed on the rose

// The curves from light winds (pale blue) to strong ones (navy).
QColor columnColour(int k, int count) {
    // t goes from 0 for the first column to 1 for the last, and each channel is mixed linearly.
    // With five columns, the third gets t = 0.5; a single column gets t = 1, the dark end.
    const double t = count > 1 ? double(k) / (count - 1) : 1;
    const QColor light(0x8C, 0xB8, 0xE0), dark(0x00, 0x1F, 0x5C);
    return QColor::fromRgbF(float(light.redF() + t * (dark.redF() - light.redF())),
                            float(light.greenF() + t * (dark.greenF() - light.greenF())),
                            float(light.blueF() + t * (dark.blueF() - light.blueF())));
}

// One decimal with a decimal comma, e.g. 6.48 gives "6,5 nds". wholeKnots drops the decimal for
// whole values, so 4 gives "4 nds" and 2.5 gives "2,5 nds".
QString knots(double v) { return QString::number(v, 'f', 1).replace('.', ',') + " nds"; }
QString wholeKnots(double v) {
    return (std::fabs(v - std::round(v)) < 1e-6 ? QString::number(int(std::lround(v))) : QString::number(v, 'f', 1).replace('.', ',')) +
           " nds";
}
QString degrees(double a) { return QString::number(int(std::lround(a))) + "°"; }

QPointF at(PlotPoint p) { return {p.x, p.y}; }

// A polyline through the sampled points in angle order. An empty curve gives an empty path, which
// draws nothing.
QPainterPath pathOf(const PolarCurve& c) {
    QPainterPath path;
    for (std::size_t k = 0; k < c.points.size(); ++k) {
        if (k == 0) path.moveTo(at(c.points[k]));
        else path.lineTo(at(c.points[k]));
    }
    return path;
}

} // namespace

PolarPlot::PolarPlot(QWidget* parent) : QWidget(parent) {
    setObjectName("PolarPlot");
    setMinimumSize(600, 440);
    // paintEvent fills the whole rectangle itself, so Qt's own background fill would be wasted.
    setAutoFillBackground(false);
}

// The plot keeps a copy so it can rebuild on resize without the session. The copy's message
// callback is cleared so rebuilds report nothing. Rebuilding comes before update so the repaint
// sees the new diagram.
void PolarPlot::setPolar(const Polar& polar, const PolarCaption& caption, std::optional<BoatOnPolar> boat) {
    polar_ = polar;
    polar_.onMessage = nullptr;
    caption_ = caption;
    boat_ = boat;
    rebuild();
    update();
}

// Re-fits the diagram to the new size before the repaint Qt makes after a resize.
void PolarPlot::resizeEvent(QResizeEvent*) { rebuild(); }

void PolarPlot::rebuild() {
    // The margin is two text lines, but never under 28 px: a 16 px line gives 32 px, a 12 px line
    // gives 28. The legend strip comes off the width, and at least 100 px are always left for the
    // plot.
    const double margin = std::max(28.0, QFontMetricsF(font()).height() * 2);
    diagram_ = BuildPolarDiagram(polar_, caption_.windSpeed, boat_, std::max(100, width() - kLegendWidth), height(),
                                 margin);
}

void PolarPlot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(rect(), kBackground);
    const PolarDiagram& d = diagram_;
    const QPointF c = at(d.centre);
    // The outer ring's radius in pixels. It is 0 when there are no rings, and then the face and
    // spokes collapse to the centre.
    const double outer = d.rings.empty() ? 0 : d.rings.back() * d.pixelsPerKnot;
    const QFontMetricsF fm(font());

    // The face: a half-disk on the leeward side of the wind axis.
    QPainterPath face;
    face.moveTo(c + QPointF(0, -outer));
    // In Qt's convention, starting at 90 degrees and sweeping −180 turns clockwise from the top
    // through the right to the bottom. closeSubpath then returns along the axis, so the face lies
    // right of the wind axis, where angles 0 to 180 point.
    face.arcTo(QRectF(c.x() - outer, c.y() - outer, 2 * outer, 2 * outer), 90, -180);
    face.closeSubpath();
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(kFace);
    p.drawPath(face);

    // Speed rings, labelled left of the axis.
    p.setBrush(Qt::NoBrush);
    for (double r : d.rings) {
        const double px = r * d.pixelsPerKnot;
        // The outermost ring is solid and the inner ones dotted. drawArc counts in sixteenths of a
        // degree, hence the ×16.
        p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1, r == d.rings.back() ? Qt::SolidLine : Qt::DotLine));
        p.drawArc(QRectF(c.x() - px, c.y() - px, 2 * px, 2 * px), 90 * 16, -180 * 16);
        p.setPen(QColor(0x40, 0x40, 0x40));
        const QString label = wholeKnots(r);
        // Each label appears twice, above and below the centre at the ring's radius. Its box ends
        // 4 px left of the axis, so the right-aligned text never touches it.
        for (double sign : {-1.0, 1.0}) {
            const QRectF box(c.x() - fm.horizontalAdvance(label) - 6, c.y() + sign * px - fm.height() / 2,
                             fm.horizontalAdvance(label) + 2, fm.height());
            p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, label);
        }
    }
    // Spokes every 30 degrees off the wind, their angles outside the face;
    // the wind's own at the top, and dead downwind, beside the ring labels.
    for (int a = 0; a <= 180; a += 30) {
        // u points up at 0 degrees (y grows downwards, hence −cos) and right at 90. Labels sit 0.9
        // text lines beyond the outer ring.
        const QPointF u(std::sin(a * kRad), -std::cos(a * kRad));
        p.setPen(QPen(QColor(0xA0, 0xA0, 0xA0), 1, Qt::DotLine));
        p.drawLine(c, c + u * outer);
        p.setPen(Qt::black);
        const QPointF tip = c + u * (outer + fm.height() * 0.9);
        // The two long axis labels start 2 px right of their tip instead of being centred on it.
        // Only the 0 label is bold, and the widget font is restored after each.
        if (a == 0 || a == 180) {
            QFont bold = font();
            bold.setBold(a == 0);
            p.setFont(bold);
            p.drawText(QRectF(tip.x() + 2, tip.y() - fm.height() / 2, 200, fm.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, a == 0 ? "0° : vent de face ↓" : "180° : vent arrière");
            p.setFont(font());
        } else {
            p.drawText(QRectF(tip.x() - 30, tip.y() - fm.height() / 2, 60, fm.height()), Qt::AlignCenter, degrees(a));
        }
    }

    // The wind columns, then the present wind over them.
    const int count = int(d.curves.size());
    // The nearest column gets the thicker pen. The present curve is drawn after the columns at 3
    // px, so it stays on top.
    for (int k = 0; k < count; ++k) {
        p.setPen(QPen(columnColour(k, count), k == d.nearestColumn ? 2 : 1.2));
        p.drawPath(pathOf(d.curves[k]));
    }
    p.setPen(QPen(kPresent, 3));
    p.drawPath(pathOf(d.present));

    // The best angles: a line from the boat to the curve, a dot on it.
    auto mark = [&](const PolarMark& m, const QColor& colour) {
        p.setPen(QPen(colour, 2, Qt::DashLine));
        p.drawLine(c, c + QPointF(std::sin(m.angle * kRad), -std::cos(m.angle * kRad)) * outer);
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(colour);
        p.drawEllipse(at(m.at), 6, 6);
        p.setBrush(Qt::NoBrush);
    };
    mark(d.closeHauled, kCloseHauled);
    mark(d.running, kRunning);
    // Drawn last and 1 px larger than the best-angle dots, so the boat stays visible when she sits
    // on one of them.
    if (d.boat) {
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(kBoat);
        p.drawEllipse(at(d.boat->at), 7, 7);
        p.setBrush(Qt::NoBrush);
    }

    // The legend, on the right.
    const double x0 = width() - kLegendWidth + 10;
    double y = fm.height();
    const double line = fm.height() * 1.25;
    QFont title = font();
    title.setBold(true);
    title.setPointSizeF(font().pointSizeF() * 1.3);
    p.setFont(title);
    p.setPen(kTitle);
    // The percentage is shown only when it isn't 100, e.g. 90 gives "Polaire name (90 %)".
    p.drawText(QPointF(x0, y + QFontMetricsF(title).ascent()),
               "Polaire " + caption_.polarName + (caption_.percent != 100 ? QString(" (%1 %)").arg(caption_.percent) : QString()));
    y += QFontMetricsF(title).height() * 1.4;
    p.setFont(font());
    // Draws a 28 px sample of the pen with its text 36 px in, then moves down one line.
    auto legendLine = [&](const QColor& colour, double thickness, Qt::PenStyle style, const QString& text, bool bold) {
        p.setPen(QPen(colour, thickness, style));
        p.drawLine(QPointF(x0, y + line / 2), QPointF(x0 + 28, y + line / 2));
        QFont f = font();
        f.setBold(bold);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QRectF(x0 + 36, y, kLegendWidth - 46, line), Qt::AlignLeft | Qt::AlignVCenter, text);
        p.setFont(font());
        y += line;
    };
    // Puts the title and the value on two lines beside the dot, then leaves a 0.2-line gap.
    auto legendDot = [&](const QColor& colour, const QString& title, const QString& value) {
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(colour);
        p.drawEllipse(QPointF(x0 + 14, y + line / 2), 6, 6);
        p.setBrush(Qt::NoBrush);
        p.setPen(Qt::black);
        p.drawText(QRectF(x0 + 36, y, kLegendWidth - 46, line), Qt::AlignLeft | Qt::AlignVCenter, title);
        y += line;
        p.drawText(QRectF(x0 + 36, y, kLegendWidth - 46, line), Qt::AlignLeft | Qt::AlignVCenter, value);
        y += line * 1.2;
    };
    legendLine(kPresent, 3, Qt::SolidLine, "Vent réel " + knots(caption_.windSpeed), true);
    y += line * 0.3;
    // Two columns of wind speeds when there are many.
    const int perColumn = count > 12 ? (count + 1) / 2 : count;
    const double top = y;
    for (int k = 0; k < count; ++k) {
        const double xs = x0 + (k >= perColumn ? (kLegendWidth - 10) / 2.0 : 0);
        const double ys = top + (k % std::max(1, perColumn)) * line;
        p.setPen(QPen(columnColour(k, count), k == d.nearestColumn ? 2 : 1.5));
        p.drawLine(QPointF(xs, ys + line / 2), QPointF(xs + 28, ys + line / 2));
        p.setPen(Qt::black);
        p.drawText(QRectF(xs + 36, ys, 80, line), Qt::AlignLeft | Qt::AlignVCenter, wholeKnots(d.curves[k].windSpeed));
    }
    // Resumes below the first column, which is the longer one, plus half a line.
    y = top + perColumn * line + line * 0.5;
    legendDot(kCloseHauled, "Près serré", degrees(d.closeHauled.angle) + " du vent, " + knots(d.closeHauled.speed));
    legendDot(kRunning, "Vent arrière optimal", degrees(d.running.angle) + " du vent, " + knots(d.running.speed));
    // Without a boat point: "—" while running, which means her angle or speed wasn't finite;
    // "après SIMULER" before the first start.
    if (d.boat)
        legendDot(kBoat, "Bateau", degrees(d.boat->angle) + " du vent, " + knots(d.boat->speed));
    else
        legendDot(kBoat, "Bateau", caption_.running ? "—" : "après SIMULER");
}

// The plot takes all the stretch. Fermer only hides the dialog, so the same dialog and its plot
// are reused the next time it is shown.
PolarView::PolarView(Session& app, QWidget* parent) : QDialog(parent), app_(app) {
    setObjectName("TFPolarView");
    setWindowTitle("Polaire");
    auto* box = new QVBoxLayout(this);
    plot_ = new PolarPlot(this);
    box->addWidget(plot_, 1);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = buttons->addButton("Fermer", QDialogButtonBox::RejectRole);
    close->setObjectName("BtClosePolar");
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
    box->addWidget(buttons);
    // Within a 1366 x 768 screen, title bar and panels included.
    resize(780, 600);
}

// Any phase after NotStarted counts as running, a pause included. Before the first start the typed
// wind is read from EdTWS; BuildPolarDiagram turns a non-finite or negative wind into 0.
void PolarView::refresh() {
    Run& sim = app_.sim;
    PolarCaption caption;
    caption.polarName = QString::fromStdString(sim.polar.polarName);
    caption.percent = sim.polar.polarPercent;
    caption.running = sim.phase != RunPhase::NotStarted;
    // The polar reads the wind over the water (the true wind when there is no
    // current); before the first start, the wind typed in.
    std::optional<BoatOnPolar> boat;
    if (caption.running) {
        caption.windSpeed = sim.st.surfaceWind.speed;
        boat = BoatOnPolar{sim.st.surfaceWindAngle, sim.st.boatSpeed};
    } else {
        caption.windSpeed = ReadValidFloat(sim.win.EdTWS.text);
    }
    plot_->setPolar(sim.polar, caption, boat);
}

// Refreshes before the base showEvent, so the first frame on screen shows the current data.
void PolarView::showEvent(QShowEvent* e) {
    refresh();
    QDialog::showEvent(e);
}

} // namespace veltrim
