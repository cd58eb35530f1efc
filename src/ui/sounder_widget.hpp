// The echo sounder: the sea bed of the last 35 seconds on blue water, the
// depth and water temperature, and the ping line after each new sample.
// Properties set by the window: "panne" frames the picture in red while the
// sounder is faulty, "panneTemperature" the temperature while its sensor is.
#pragma once

#include "session/run.hpp"

#include <QWidget>

namespace veltrim {

class SounderWidget : public QWidget {
public:
    SounderWidget(const SimulationState& st, QWidget* parent = nullptr);
    void render(QPainter& p);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const SimulationState& st_;
};

} // namespace veltrim
