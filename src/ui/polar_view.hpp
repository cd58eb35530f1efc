// The "Polaire" window: the boat's polar drawn as curves, one per wind column
// of the polar file, the curve at the present wind in red, the best
// close-hauled and running angles, and the boat where she sails now. The
// geometry comes from PolarDiagram; this only paints it and its labels.
#pragma once

#include "session/session.hpp"
#include "ui/polar_diagram.hpp"

#include <QDialog>
#include <QWidget>

namespace veltrim {

// What the plot shows besides the geometry.
struct PolarCaption {
    QString polarName;    // "FIRST31_7"
    int percent = 100;    // of the polar
    double windSpeed = 0; // knots, the present wind
    bool running = false; // a run is going: the boat's point is hers
};

class PolarPlot : public QWidget {
public:
    explicit PolarPlot(QWidget* parent = nullptr);
    // Copies the polar and the present wind and boat; repaints.
    void setPolar(const Polar& polar, const PolarCaption& caption, std::optional<BoatOnPolar> boat);
    const PolarDiagram& diagram() const { return diagram_; }
    // The width kept on the right for the legend.
    static constexpr int kLegendWidth = 250;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void rebuild();
    Polar polar_;
    PolarCaption caption_;
    std::optional<BoatOnPolar> boat_;
    PolarDiagram diagram_;
};

class PolarView : public QDialog {
public:
    PolarView(Session& app, QWidget* parent);
    // Reads the polar, the wind and the boat from the run; called by the
    // window's refresh while the window is shown.
    void refresh();
    PolarPlot* plot() const { return plot_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    Session& app_;
    PolarPlot* plot_;
};

} // namespace veltrim
