// Scales a fixed layout of controls as a whole: every control's place and
// size, its font and its icon follow one factor, so that the surface keeps
// its proportions on any window. Controls that draw themselves in the
// design's pixels say so with the property "drawsScaled": they keep their
// design font and read the factor from their property "zoom".
#pragma once

#include <QFont>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <unordered_map>

namespace veltrim {

class LayoutScaler {
public:
    // `root`'s present size and its controls' places are the design.
    explicit LayoutScaler(QWidget* root);
    double scale() const { return scale_; }
    QSize designSize() const { return design_; }
    void setScale(double s);
    // Moves a control to a place of the design, at the present scale.
    void place(QWidget* w, QRect design);
    // "font-size: 20px" at scale 0.75 is "font-size: 15px".
    static QString ScaledStyleSheet(const QString& sheet, double s);

private:
    struct Design {
        QPointer<QWidget> widget;
        QRect geometry;
        QFont font;
        QString styleSheet;
        QSize iconSize;
    };
    void recordNew();
    void apply(Design& d);
    QWidget* root_;
    QSize design_;
    double scale_ = 1;
    std::unordered_map<QWidget*, Design> designs_;
};

} // namespace veltrim
