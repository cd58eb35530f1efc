/*
 * Keeps each control's design (geometry, font, style-sheet font sizes, icon size) and applies one
 * factor to all of them. recordNew() runs before every change of factor or place, dividing what it
 * finds by the present factor, so controls made while the window is scaled still get a design.
 * Entries are keyed by address and guarded by QPointer, so deleted controls drop out.
 */
#include "ui/layout_scaler.hpp"

#include "ui/screen_fit.hpp"

#include <QAbstractButton>
#include <QRegularExpression>

#include <cmath>

namespace veltrim {

LayoutScaler::LayoutScaler(QWidget* root) : root_(root), design_(root->size()) {}

QString LayoutScaler::ScaledStyleSheet(const QString& sheet, double s) {
    static const QRegularExpression size(R"(font-size:\s*([0-9.]+)\s*(px|pt))");
    QString out;
    qsizetype from = 0;
    for (auto it = size.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const double v = m.captured(1).toDouble() * s;
        const bool px = m.captured(2) == "px";
        out += sheet.mid(from, m.capturedStart() - from);
        // Pixel sizes round to a whole number of at least 1, and point sizes keep one decimal:
        // 14pt at 0.75 gives 10.5pt, and 1px at 0.3 stays 1px.
        out += "font-size: " + (px ? QString::number(std::max(1L, std::lround(v))) : QString::number(v, 'f', 1)) +
               m.captured(2);
        from = m.capturedEnd();
    }
    return out + sheet.mid(from);
}

// Controls made since the last change of scale (a help page opened) are
// taken at their present place, brought back to the design's pixels.
void LayoutScaler::recordNew() {
    for (QWidget* w : root_->findChildren<QWidget*>()) {
        // A control deleted and another made at the same address (a help
        // page closed and opened again) is a new control.
        if (auto it = designs_.find(w); it != designs_.end()) {
            if (it->second.widget) continue;
            designs_.erase(it);
        }
        Design d;
        d.widget = w;
        // Divided by the present factor: at 0.5, a control placed at x 100 is recorded at x 200.
        d.geometry = ScaledRect(w->geometry(), 1 / scale_);
        d.font = w->font();
        if (scale_ != 1) {
            if (d.font.pixelSize() > 0) d.font.setPixelSize(std::max(1, int(std::lround(d.font.pixelSize() / scale_))));
            else d.font.setPointSizeF(d.font.pointSizeF() / scale_);
        }
        // Empty when the sheet sets no font size, so apply() leaves such a sheet alone.
        d.styleSheet = w->styleSheet().contains("font-size") ? ScaledStyleSheet(w->styleSheet(), 1 / scale_) : QString();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) d.iconSize = b->iconSize() / scale_;
        designs_.emplace(w, d);
    }
}

void LayoutScaler::apply(Design& d) {
    QWidget* w = d.widget;
    const double s = scale_;
    w->setGeometry(ScaledRect(d.geometry, s));
    if (w->property("drawsScaled").toBool()) {
        w->setProperty("zoom", s);
        w->update();
    } else {
        QFont f = d.font;
        if (f.pixelSize() > 0) f.setPixelSize(std::max(1, int(std::lround(f.pixelSize() * s))));
        else f.setPointSizeF(f.pointSizeF() * s);
        w->setFont(f);
    }
    if (!d.styleSheet.isEmpty()) w->setStyleSheet(ScaledStyleSheet(d.styleSheet, s));
    // A default QSize is invalid, so only buttons, recorded with their icon size, get one.
    if (auto* b = qobject_cast<QAbstractButton*>(w); b && d.iconSize.isValid())
        b->setIconSize(d.iconSize * s);
}

void LayoutScaler::setScale(double s) {
    if (s <= 0 || std::abs(s - scale_) < 1e-4) return;
    // Runs before scale_ changes, because recordNew divides by the factor that the new controls
    // were laid out at.
    recordNew();
    scale_ = s;
    root_->setFixedSize(ScaledRect(QRect(QPoint(), design_), s).size());
    for (auto it = designs_.begin(); it != designs_.end();) {
        if (!it->second.widget) {
            // A control deleted since it was recorded is forgotten here.
            it = designs_.erase(it);
            continue;
        }
        apply(it->second);
        ++it;
    }
}

void LayoutScaler::place(QWidget* w, QRect design) {
    recordNew();
    auto it = designs_.find(w);
    // A widget that is not under the root is left where it is.
    if (it == designs_.end()) return;
    // The new design replaces the old one, so later factors keep this place.
    it->second.geometry = design;
    w->setGeometry(ScaledRect(design, scale_));
}

} // namespace veltrim
