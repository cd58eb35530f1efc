/*
 * Builds two views over AIS traffic. TrafficList is a read-only five-column table of rows already
 * formatted elsewhere, endangered targets in bold dark red. TrafficDialog edits the targets and
 * the alarm limits held in AisTraffic: picking a grid row fills the form through EntriesOf, apply
 * turns the form back into a target with TargetFromEntries and hands it to put, and removeSelected
 * drops the target of the current row. The limit boxes write straight into traffic_.settings;
 * refresh copies settings back with signals blocked and rebuilds the grid only when the target
 * list's revision moves.
 */
#include "ui/traffic_view.hpp"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace veltrim {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// A target under the limits: red, deep enough to read at 4.5:1 on the white list.
const QColor kDanger(0xB0, 0x00, 0x00);

// The item is created bare and the table takes it over at setItem; danger adds the red and bold
// face.
QTableWidgetItem* cell(const QString& text, bool danger, Qt::Alignment align) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(align | Qt::AlignVCenter);
    if (danger) {
        item->setForeground(kDanger);
        QFont f = item->font();
        f.setBold(true);
        item->setFont(f);
    }
    return item;
}

} // namespace

// The name column takes whatever width is left; the figures shrink to their content.
TrafficList::TrafficList(QWidget* parent) : QTableWidget(parent) {
    setObjectName("ListTrafic");
    setColumnCount(5);
    QStringList headers;
    for (const char* h : kTrafficColumns) headers << QString::fromUtf8(h);
    setHorizontalHeaderLabels(headers);
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < 5; ++c) horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(NoSelection);
    setFocusPolicy(Qt::NoFocus);
}

// Rows are resized only when their count changes, and a cell is replaced only when its text or its
// danger differs, so a steady list costs no new items.
void TrafficList::showRows(const std::vector<TrafficRow>& rows) {
    if (rowCount() != int(rows.size())) setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const TrafficRow& row = rows[std::size_t(r)];
        const QString texts[] = {q(row.name), q(row.range), q(row.bearing), q(row.cpa), q(row.tcpa)};
        for (int c = 0; c < 5; ++c) {
            QTableWidgetItem* it = item(r, c);
            // Danger is read back from the cell's own colour: a target turning dangerous with the
            // same range text still gets a new, red cell.
            const bool red = it && it->foreground().color() == kDanger;
            if (it && it->text() == texts[c] && red == row.danger) continue;
            setItem(r, c, cell(texts[c], row.danger, c == 0 ? Qt::AlignLeft : Qt::AlignRight));
        }
    }
}

TrafficDialog::TrafficDialog(AisTraffic& traffic, QWidget* parent) : QDialog(parent), traffic_(traffic) {
    setObjectName("TFTrafic");
    setWindowTitle("Trafic");
    auto* top = new QVBoxLayout(this);
    targets_ = new QTableWidget(this);
    targets_->setObjectName("GridCibles");
    targets_->setColumnCount(6);
    targets_->setHorizontalHeaderLabels({"MMSI", "Nom", "Classe", "Position", "Route", "Vitesse"});
    targets_->verticalHeader()->hide();
    targets_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    targets_->horizontalHeader()->setStretchLastSection(true);
    targets_->setSelectionBehavior(QAbstractItemView::SelectRows);
    targets_->setSelectionMode(QAbstractItemView::SingleSelection);
    targets_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    targets_->setMinimumSize(640, 210); // five targets and every column without scrolling
    // Moving the current row, by mouse or keys, fills the form from that target.
    connect(targets_, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) { pick(row); });
    top->addWidget(targets_);

    auto* form = new QFormLayout;
    auto line = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        return e;
    };
    mmsi_ = line("EdMMSI");
    name_ = line("EdNomCible");
    callSign_ = line("EdIndicatif");
    class_ = new QComboBox(this);
    class_->setObjectName("CBClasse");
    class_->addItems({"A", "B"});
    type_ = line("EdTypeNavire");
    lat_ = line("EdLatCible");
    // The placeholder shows the format expected for positions.
    lat_->setPlaceholderText("47 06.50 N");
    lon_ = line("EdLongCible");
    lon_->setPlaceholderText("002 20.00 W");
    course_ = line("EdRouteCible");
    speed_ = line("EdVitesseCible");
    rot_ = line("EdGiration");
    form->addRow("MMSI", mmsi_);
    form->addRow("Nom", name_);
    form->addRow("Indicatif", callSign_);
    form->addRow("Classe", class_);
    form->addRow("Type de navire", type_);
    form->addRow("Latitude", lat_);
    form->addRow("Longitude", lon_);
    form->addRow("Route fond (°)", course_);
    form->addRow("Vitesse fond (nds)", speed_);
    form->addRow("Giration (°/min)", rot_);
    top->addLayout(form);

    error_ = new QLabel(this);
    error_->setObjectName("LabErreurTrafic");
    error_->setStyleSheet("color: " + kDanger.name() + ";");
    top->addWidget(error_);
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton("Ajouter / Modifier", this);
    add->setObjectName("BtAjoutCible");
    connect(add, &QPushButton::clicked, this, [this] { apply(); });
    auto* remove = new QPushButton("Retirer", this);
    remove->setObjectName("BtRetireCible");
    connect(remove, &QPushButton::clicked, this, [this] { removeSelected(); });
    buttons->addWidget(add);
    buttons->addWidget(remove);
    top->addLayout(buttons);

    auto* limits = new QFormLayout;
    auto spin = [this](const char* name, double lo, double hi, int decimals, double value) {
        auto* s = new QDoubleSpinBox(this);
        s->setObjectName(name);
        s->setRange(lo, hi);
        s->setDecimals(decimals);
        s->setValue(value);
        return s;
    };
    // valueChanged is connected after these initial values, so building the dialog writes nothing
    // into the settings.
    cpa_ = spin("SpCPA", 0, 20, 2, traffic_.settings.cpaLimitNm);
    tcpa_ = spin("SpTCPA", 0, 600, 0, traffic_.settings.tcpaLimitMinutes);
    range_ = spin("SpPortee", 0.5, 100, 1, traffic_.settings.roseRangeNm);
    // The box starts unchecked; refresh sets it from the settings.
    aivdo_ = new QCheckBox("Émettre notre bateau en !AIVDO", this);
    aivdo_->setObjectName("ChkAIVDO");
    limits->addRow("CPA limite (milles)", cpa_);
    limits->addRow("TCPA limite (minutes)", tcpa_);
    limits->addRow("Portée de la rose (milles)", range_);
    limits->addRow(aivdo_);
    top->addLayout(limits);
    connect(cpa_, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            [this](double v) { traffic_.settings.cpaLimitNm = v; });
    connect(tcpa_, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            [this](double v) { traffic_.settings.tcpaLimitMinutes = v; });
    connect(range_, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            [this](double v) { traffic_.settings.roseRangeNm = v; });
    connect(aivdo_, &QCheckBox::toggled, this, [this](bool on) { traffic_.settings.ownShipAivdo = on; });
    auto* close = new QPushButton("Fermer", this);
    close->setObjectName("BtFermerTrafic");
    // Fermer only hides the dialog; its widgets and their contents persist for the next showing.
    connect(close, &QPushButton::clicked, this, &QDialog::hide);
    top->addWidget(close, 0, Qt::AlignRight);
}

void TrafficDialog::refresh() {
    const TrafficSettings& s = traffic_.settings;
    // Each box that differs is set with its signals blocked, so the value does not come back
    // through valueChanged into the settings it came from.
    for (auto [box, v] : {std::pair{cpa_, s.cpaLimitNm}, std::pair{tcpa_, s.tcpaLimitMinutes},
                          std::pair{range_, s.roseRangeNm}})
        if (box->value() != v) {
            const QSignalBlocker block(box);
            box->setValue(v);
        }
    if (aivdo_->isChecked() != s.ownShipAivdo) {
        const QSignalBlocker block(aivdo_);
        aivdo_->setChecked(s.ownShipAivdo);
    }
    // The grid follows the list of targets when it was edited, not their motion.
    if (shown_ == traffic_.traffic.revision) return;
    shown_ = traffic_.traffic.revision;
    // Without the blocker, rebuilding the rows would fire currentCellChanged, and pick would
    // overwrite the form being typed.
    const QSignalBlocker block(targets_);
    const auto& targets = traffic_.traffic.targets;
    targets_->setRowCount(int(targets.size()));
    for (int r = 0; r < int(targets.size()); ++r) {
        const TrafficEntries e = EntriesOf(targets[std::size_t(r)]);
        // Latitude and longitude share one column, two spaces apart.
        const std::string texts[] = {e.mmsi, e.name, e.aisClass, e.latitude + "  " + e.longitude, e.course, e.speed};
        for (int c = 0; c < 6; ++c) targets_->setItem(r, c, new QTableWidgetItem(q(texts[c])));
    }
}

// Row -1 when the selection goes, and rows past the list, are ignored; a successful pick clears
// any old error.
void TrafficDialog::pick(int row) {
    if (row < 0 || row >= int(traffic_.traffic.targets.size())) return;
    const TrafficEntries e = EntriesOf(traffic_.traffic.targets[std::size_t(row)]);
    mmsi_->setText(q(e.mmsi));
    name_->setText(q(e.name));
    callSign_->setText(q(e.callSign));
    class_->setCurrentText(q(e.aisClass));
    type_->setText(q(e.shipType));
    lat_->setText(q(e.latitude));
    lon_->setText(q(e.longitude));
    course_->setText(q(e.course));
    speed_->setText(q(e.speed));
    rot_->setText(q(e.rateOfTurn));
    error_->clear();
}

// MMSI, type and the figures are trimmed; the name, call sign and position go as typed.
void TrafficDialog::apply() {
    TrafficEntries e;
    e.mmsi = mmsi_->text().trimmed().toStdString();
    e.name = name_->text().toStdString();
    e.callSign = callSign_->text().toStdString();
    e.aisClass = class_->currentText().toStdString();
    e.shipType = type_->text().trimmed().toStdString();
    e.latitude = lat_->text().toStdString();
    e.longitude = lon_->text().toStdString();
    e.course = course_->text().trimmed().toStdString();
    e.speed = speed_->text().trimmed().toStdString();
    e.rateOfTurn = rot_->text().trimmed().toStdString();
    std::string error;
    AisTarget base;
    // One to nine digits only: stoul cannot throw, and 999999999 fits in 32 bits. A known MMSI
    // starts from that target, so fields the form does not show keep their values.
    if (auto mmsi = e.mmsi.find_first_not_of("0123456789"); mmsi == std::string::npos && !e.mmsi.empty() &&
                                                               e.mmsi.size() <= 9)
        if (const AisTarget* existing = traffic_.traffic.find(std::uint32_t(std::stoul(e.mmsi)))) base = *existing;
    // A form that does not parse shows the error text and changes nothing.
    auto target = TargetFromEntries(e, base, error);
    if (!target) {
        error_->setText(q(error));
        return;
    }
    error_->clear();
    // A refusal from put is reported as the list being full at kMaxTrafficTargets.
    if (!traffic_.put(*target))
        error_->setText(QString("Cible refusée : déjà %1 cibles, le plus que l'on suive.").arg(kMaxTrafficTargets));
    // The grid follows only if the revision moved.
    refresh();
}

// The grid's rows follow the order of targets, so the current row picks the MMSI to remove.
void TrafficDialog::removeSelected() {
    const int row = targets_->currentRow();
    if (row < 0 || row >= int(traffic_.traffic.targets.size())) return;
    traffic_.remove(traffic_.traffic.targets[std::size_t(row)].mmsi);
    refresh();
}

} // namespace veltrim
