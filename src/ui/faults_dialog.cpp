/*
 * Lets faults, noise and line damage be set by hand during a run, with one row per instrument.
 * Each row has a combo of the fault kinds that instrument allows, each item carrying its FaultKind
 * as data, and a value spin box. Below are the noise standard deviations, a seed and the
 * percentages of damaged sentences. refresh reads the session's current FaultSettings into the
 * widgets, and apply builds a fresh FaultSettings from them and hands it to the session. repairAll
 * asks the session to repair everything and then shows the result.
 */
#include "ui/faults_dialog.hpp"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltrim {

namespace {

// This is the order in which kinds appear in each combo; kinds that FaultApplies rejects are left
// out.
constexpr FaultKind kKinds[] = {FaultKind::None, FaultKind::Lost, FaultKind::Degraded, FaultKind::Jump,
                                FaultKind::Frozen, FaultKind::Drift};

const char* kindLabel(FaultKind k) {
    switch (k) {
    case FaultKind::None: return "Aucune";
    case FaultKind::Lost: return "Perte";
    case FaultKind::Degraded: return "Réception dégradée";
    case FaultKind::Jump: return "Saut de position (m)";
    case FaultKind::Frozen: return "Valeur figée";
    case FaultKind::Drift: return "Dérive (par minute)";
    }
    // Reached only for a value outside the six listed kinds.
    return "";
}

// Every value field is a QDoubleSpinBox with a range, a number of decimals and an object name.
QDoubleSpinBox* spin(double lo, double hi, int decimals, const QString& name, QWidget* parent) {
    auto* s = new QDoubleSpinBox(parent);
    s->setRange(lo, hi);
    s->setDecimals(decimals);
    s->setObjectName(name);
    return s;
}

// The value a fault takes, and what the field means for it.
double valueOf(const Fault& f) {
    // Lost shows its seconds, Jump and Drift show their value, and every other kind shows 0 in a
    // disabled field.
    switch (f.kind) {
    case FaultKind::Lost: return f.seconds;
    case FaultKind::Jump:
    case FaultKind::Drift: return f.value;
    default: return 0;
    }
}

// Paired by index with kNoiseFields in refresh and apply, and with noise_, so the two orders must
// agree.
constexpr const char* kNoiseLabels[] = {"Angle du vent (°)", "Force du vent (nœuds)", "Cap (°)",
                                        "Vitesse surface (nœuds)", "Profondeur (m)", "Position (m)"};

} // namespace

FaultsDialog::FaultsDialog(Session& app, QWidget* parent) : QDialog(parent), app_(app) {
    setWindowTitle("Pannes des instruments");
    setObjectName("PannesDialog");
    auto* layout = new QVBoxLayout(this);

    auto* instruments = new QGroupBox("Instruments : la panne et sa valeur", this);
    auto* grid = new QGridLayout(instruments);
    // Row i is instrument i: a name label, the fault combo and the value field.
    for (int i = 0; i < kInstrumentCount; ++i) {
        const auto instrument = Instrument(i);
        grid->addWidget(new QLabel(InstrumentName(instrument), instruments), i, 0);
        auto* kind = new QComboBox(instruments);
        kind->setObjectName(QString("CbPanne") + InstrumentWord(instrument));
        for (FaultKind k : kKinds)
            if (FaultApplies(instrument, k)) kind->addItem(kindLabel(k), int(k));
        grid->addWidget(kind, i, 1);
        // The same range serves every kind, from negative drifts down to -1000 up to large jumps.
        auto* value = spin(-1000, 100000, 1, QString("EdPanne") + InstrumentWord(instrument), instruments);
        value->setToolTip("Perte du sondeur : secondes sans fond avant le silence ; saut : mètres ; "
                          "dérive : unités par minute (°, nœuds, m, °C)");
        grid->addWidget(value, i, 2);
        kinds_[std::size_t(i)] = kind;
        values_[std::size_t(i)] = value;
        // A sensible value when a fault is chosen.
        connect(kind, &QComboBox::currentIndexChanged, this, [kind, value, instrument] {
            // Jump puts in 150, Drift 2, and a depth Lost kDefaultNoBottomSeconds. Other kinds
            // leave the old number but disable the field.
            const auto k = FaultKind(kind->currentData().toInt());
            if (k == FaultKind::Lost && instrument == Instrument::Depth) value->setValue(kDefaultNoBottomSeconds);
            else if (k == FaultKind::Jump) value->setValue(150);
            else if (k == FaultKind::Drift) value->setValue(2);
            value->setEnabled(k == FaultKind::Jump || k == FaultKind::Drift ||
                              (k == FaultKind::Lost && instrument == Instrument::Depth));
        });
        // Disabled at the start: the combo's first item is None where the instrument allows it,
        // and None takes no value.
        value->setEnabled(false);
    }
    layout->addWidget(instruments);

    auto* noise = new QGroupBox("Bruit : écarts-types (0 : aucun)", this);
    auto* noiseGrid = new QGridLayout(noise);
    for (std::size_t n = 0; n < noise_.size(); ++n) {
        // Two per row: n = 3 goes to row 1, columns 2 and 3.
        noiseGrid->addWidget(new QLabel(kNoiseLabels[n], noise), int(n / 2), int(n % 2) * 2);
        noise_[n] = spin(0, 1000, 2, QString("EdBruit%1").arg(n), noise);
        noiseGrid->addWidget(noise_[n], int(n / 2), int(n % 2) * 2 + 1);
    }
    // The seed takes row 3, after the three rows of noise.
    noiseGrid->addWidget(new QLabel("Graine", noise), 3, 0);
    // Zero decimals and an upper bound of 2^32 − 1 keep the seed a whole number that apply turns
    // into a std::uint64_t.
    seed_ = spin(0, 4294967295.0, 0, "EdGraine", noise);
    noiseGrid->addWidget(seed_, 3, 1);
    layout->addWidget(noise);

    auto* line = new QGroupBox("Ligne : part des phrases abîmées (%)", this);
    auto* lineGrid = new QGridLayout(line);
    const char* lineLabels[] = {"Sommes de contrôle fausses", "Phrases coupées", "Parasites"};
    const char* lineNames[] = {"EdLigneSommes", "EdLigneCoupees", "EdLigneParasites"};
    for (std::size_t n = 0; n < line_.size(); ++n) {
        lineGrid->addWidget(new QLabel(lineLabels[n], line), int(n), 0);
        // Each line field is a percentage from 0 to 100.
        line_[n] = spin(0, 100, 1, lineNames[n], line);
        lineGrid->addWidget(line_[n], int(n), 1);
    }
    layout->addWidget(line);

    auto* buttons = new QDialogButtonBox(this);
    auto* applyButton = buttons->addButton("Appliquer", QDialogButtonBox::ApplyRole);
    applyButton->setObjectName("BtPannesAppliquer");
    auto* repair = buttons->addButton("Tout réparer", QDialogButtonBox::ResetRole);
    repair->setObjectName("BtPannesReparer");
    auto* close = buttons->addButton("Fermer", QDialogButtonBox::RejectRole);
    close->setObjectName("BtPannesFermer");
    connect(applyButton, &QPushButton::clicked, this, [this] { apply(); });
    connect(repair, &QPushButton::clicked, this, [this] { repairAll(); });
    // Closing only hides the dialog, so its widgets stay alive for the next opening.
    connect(close, &QPushButton::clicked, this, &QDialog::hide);
    layout->addWidget(buttons);
}

void FaultsDialog::refresh() {
    const FaultSettings now = app_.faultSettings();
    for (int i = 0; i < kInstrumentCount; ++i) {
        const Fault& fault = now.faults[std::size_t(i)];
        QComboBox* kind = kinds_[std::size_t(i)];
        // Blocking stops the combo's handler, which would overwrite the value with its default
        // before the real one is set.
        const QSignalBlocker block(kind);
        // If the active kind is not offered for this instrument, findData gives -1 and the first
        // item is shown.
        kind->setCurrentIndex(std::max(0, kind->findData(int(fault.kind))));
        values_[std::size_t(i)]->setValue(valueOf(fault));
        // Matches the rule in the combo's handler: only Jump, Drift and a depth Lost take a value.
        values_[std::size_t(i)]->setEnabled(fault.kind == FaultKind::Jump || fault.kind == FaultKind::Drift ||
                                            (fault.kind == FaultKind::Lost && Instrument(i) == Instrument::Depth));
    }
    for (std::size_t n = 0; n < noise_.size(); ++n) noise_[n]->setValue(now.noise.*kNoiseFields[n]);
    seed_->setValue(double(now.seed));
    for (std::size_t n = 0; n < line_.size(); ++n) line_[n]->setValue(now.line.*kLineFields[n]);
}

void FaultsDialog::apply() {
    // Fields that no widget sets keep FaultSettings' defaults.
    FaultSettings wanted;
    for (int i = 0; i < kInstrumentCount; ++i) {
        Fault& f = wanted.faults[std::size_t(i)];
        f.kind = FaultKind(kinds_[std::size_t(i)]->currentData().toInt());
        const double v = values_[std::size_t(i)]->value();
        // A Lost on any instrument but the depth sounder gets 0 seconds, whatever the field shows.
        if (f.kind == FaultKind::Lost) f.seconds = Instrument(i) == Instrument::Depth ? v : 0;
        if (f.kind == FaultKind::Jump) {
            f.value = v;
            // A jump's duration is not in the dialog; it takes kDefaultJumpSeconds.
            f.seconds = kDefaultJumpSeconds;
        }
        if (f.kind == FaultKind::Drift) f.value = v;
    }
    for (std::size_t n = 0; n < noise_.size(); ++n) wanted.noise.*kNoiseFields[n] = noise_[n]->value();
    wanted.seed = std::uint64_t(seed_->value());
    for (std::size_t n = 0; n < line_.size(); ++n) wanted.line.*kLineFields[n] = line_[n]->value();
    // The whole set goes to the session in one call, after every field has been read.
    app_.applyFaultSettings(wanted);
}

void FaultsDialog::repairAll() {
    app_.repairAllFaults();
    refresh();
}

} // namespace veltrim
