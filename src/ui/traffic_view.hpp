// AIS traffic in the window: the list of targets beside the rose (name,
// range, bearing, CPA, TCPA; red under the limits) and the "Trafic" dialog
// that adds, changes and removes targets and sets the limits. Both copy what
// the session works out.
#pragma once

#include "session/ais_traffic.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

namespace veltrim {

class TrafficList : public QTableWidget {
public:
    explicit TrafficList(QWidget* parent = nullptr);
    void showRows(const std::vector<TrafficRow>& rows);
};

class TrafficDialog : public QDialog {
public:
    TrafficDialog(AisTraffic& traffic, QWidget* parent);
    void refresh();

private:
    void pick(int row);
    void apply();
    void removeSelected();
    AisTraffic& traffic_;
    QTableWidget* targets_;
    QLineEdit *mmsi_, *name_, *callSign_, *type_, *lat_, *lon_, *course_, *speed_, *rot_;
    QComboBox* class_;
    QDoubleSpinBox *cpa_, *tcpa_, *range_;
    QCheckBox* aivdo_;
    QLabel* error_;
    std::uint64_t shown_ = ~std::uint64_t(0);
};

} // namespace veltrim
