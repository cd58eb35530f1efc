// "Pannes": the instruments' faults, their noise and the line's, set by hand
// during a run. Each row an instrument, the faults it can have and the value
// they take; "Appliquer" acts at once through the session's verbs, as the
// scenario lines PANNE, BRUIT and LIGNE do, and what it changes is kept in
// the configuration's [PANNES] for the next save.
#pragma once

#include "session/fault_status.hpp"
#include "session/session.hpp"

#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>

#include <array>

namespace veltrim {

class FaultsDialog : public QDialog {
public:
    FaultsDialog(Session& app, QWidget* parent);
    // The dialog shows what is active now.
    void refresh();
    void apply();
    void repairAll();

private:
    Session& app_;
    std::array<QComboBox*, kInstrumentCount> kinds_{};
    std::array<QDoubleSpinBox*, kInstrumentCount> values_{};
    std::array<QDoubleSpinBox*, 6> noise_{};
    QDoubleSpinBox* seed_ = nullptr;
    std::array<QDoubleSpinBox*, 3> line_{};
};

} // namespace veltrim
