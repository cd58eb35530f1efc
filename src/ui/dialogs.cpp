/*
 * Builds the program's four dialogs over the shared Session: simulation parameters, the NMEA
 * sentence and NMEA 2000 PGN choice, the network transmission form, and the polar text window.
 * Most buttons call a method of a session panel or model and then the dialog's refresh. Refresh
 * copies model state back into the widgets through the Bindings member, where the lambdas passed
 * to add keep radio pairs, read-only flags and warnings in step. Edits made in the widgets write
 * straight into session fields. The parameters dialog reaches the NMEA dialog and the network
 * dialog reaches help only through their std::function members, which the owner must set.
 */
#include "ui/dialogs.hpp"

#include "engine/number_format.hpp"
#include "n2k/pgn_table.hpp"
#include "nmea/selection.hpp"
#include "ui/host_addresses.hpp"
#include "ui/pictures.hpp"

#include <QComboBox>
#include <QGroupBox>
#include <QPainter>

#include <algorithm>

namespace veltrim {

namespace {
const QString kWhite = "color: white;";
}

// Every widget sits at an absolute position inside the fixed 669 by 681 window. Fields are bound
// to the ParametersModel, and actions go through the ParametersDialog held by the session.
ParamDialog::ParamDialog(Session& app, QWidget* parent) : QDialog(parent), app_(app) {
    setObjectName("TFParam");
    setWindowTitle("Paramètres de simulation");
    setFixedSize(669, 681);
    // White texts on navy. The boxes and radio buttons take white for their
    // texts only (their palette's window text): their ticks and dots keep
    // the dark ink of the white field they are drawn in.
    setStyleSheet("QDialog#TFParam { background-color: navy; } QGroupBox { color: white; font-weight: bold; }"
                  "QLabel { color: white; }");
    // p is the model the widgets show. d carries the actions that change it. Both are references
    // into the session, so the lambdas below capture them by reference.
    ParametersModel& p = app.sim.param;
    ParametersDialog& d = app.params;

    auto* polars = new QGroupBox("Polaires", this);
    polars->setGeometry(16, 10, 637, 200);
    b_.text(polars, "Dossier des fichiers de polaires", QRect(16, 24, 300, 20));
    b_.edit(polars, p.EdRepPol, QRect(16, 46, 480, 26), Qt::AlignLeft | Qt::AlignVCenter)->setObjectName("EdRepPol");
    b_.text(polars, "Parcourir", QRect(512, 24, 100, 20));
    // Choosing a folder changes the model's folder text, and the refresh that follows puts it in
    // the edit.
    b_.button(polars, ".......", QRect(512, 46, 100, 26), [this, &d] {
        d.choosePolarFolder();
        refresh();
    })->setObjectName("BtDirSel");
    b_.text(polars, "Polaire sélectionnée", QRect(16, 82, 300, 20));
    b_.edit(polars, p.EdPolSel, QRect(16, 104, 220, 26))->setObjectName("EdPolSel");
    // The button has no text. Its picture is drawn as a flat icon at the button's own 201 by 41
    // size, so only the image shows.
    auto* polarButton = b_.button(polars, "", QRect(250, 96, 201, 41), [this, &d, &app] {
        d.choosePolar();
        // The polar sails from now on: the main window names it at once.
        app.sim.win.StxNomPol.setText(app.sim.polar.polarName);
        refresh();
    });
    polarButton->setObjectName("SpeedBtModPol");
    polarButton->setIcon(QIcon(QPixmap::fromImage(pictures::PolarButton())));
    polarButton->setIconSize(QSize(201, 41));
    polarButton->setFlat(true);
    auto* categ = new QGroupBox("Catégorie", polars);
    categ->setGeometry(16, 140, 605, 52);
    categ->setToolTip("Sélection une catégorie pour ce voilier");
    // The row order in cats gives the index i used both for the geometry (x = 12 + 148·i, so the
    // fourth starts at 456) and for chooseCategory.
    struct Cat {
        CheckBox* box;
        const char* text;
        const char* name;
    } cats[] = {{&p.RdREGATE, "REGATE", "RdREGATE"},
                {&p.RdCourCrois, "Course-croisière", "RdCourCrois"},
                {&p.RdCroiseur, "Croiseur", "RdCroiseur"},
                {&p.RdCroisPTE, "Croiseur PTE", "RdCroisPTE"}};
    for (int i = 0; i < 4; ++i) {
        b_.radio(categ, *cats[i].box, QRect(12 + 148 * i, 22, 145, 24),
                 [this, &p, &d, i] {
                     // The model's four flags are rewritten so that only the clicked row's flag is
                     // true. Refresh then draws exactly one category as checked.
                     for (int k = 0; k < 4; ++k) {
                         CheckBox& c = k == 0 ? p.RdREGATE : k == 1 ? p.RdCourCrois : k == 2 ? p.RdCroiseur : p.RdCroisPTE;
                         c.setChecked(k == i);
                     }
                     // The value passed equals i in every case: REGATE 0, Course-croisière 1,
                     // Croiseur 2, Croiseur PTE 3.
                     d.chooseCategory(i == 1 ? 1 : i);
                     refresh();
                 },
                 cats[i].text)
            ->setObjectName(cats[i].name);
    }

    auto* vary = new QGroupBox("Données variables", this);
    vary->setGeometry(16, 220, 637, 110);
    b_.text(vary, "Décocher pour rendre constant", QRect(16, 22, 300, 20));
    b_.check(vary, p.ChkB_HDG, QRect(16, 46, 200, 24), "Cap vrai")->setObjectName("ChkB_HDG");
    b_.check(vary, p.ChkB_TWS, QRect(216, 46, 200, 24), "Force du vent réel")->setObjectName("ChkB_TWS");
    b_.check(vary, p.ChkB_TWD, QRect(416, 46, 210, 24), "Direction du vent réel")->setObjectName("ChkB_TWD");

    auto* tu = new QGroupBox("Décalage heure locale / heure TU", this);
    tu->setGeometry(16, 340, 380, 70);
    b_.text(tu, "Heure locale = heure TU ", QRect(16, 30, 200, 24));
    // The offset from universal time is typed as hours, minutes and seconds, per the H.MS unit
    // beside it, and is right-aligned like a number.
    b_.edit(tu, p.LbEdTU, QRect(220, 28, 80, 26), Qt::AlignRight | Qt::AlignVCenter)->setObjectName("LbEdTU");
    b_.text(tu, "H.MS", QRect(306, 30, 60, 24));

    // How far either side of a leg route mode beats or runs before it tacks
    // or gybes; taken with "Enregistrer".
    auto* corridor = new QGroupBox("Mode ROUTE", this);
    corridor->setGeometry(406, 340, 247, 70);
    b_.text(corridor, "Couloir ±", QRect(16, 30, 90, 24));
    b_.edit(corridor, p.EdCouloir, QRect(106, 28, 70, 26), Qt::AlignRight | Qt::AlignVCenter)->setObjectName("EdCouloir");
    b_.text(corridor, "MN", QRect(182, 30, 40, 24));

    auto* offsets = new QGroupBox("Offsets pour la profondeur", this);
    offsets->setGeometry(16, 420, 637, 170);
    struct Off {
        const char* label;
        TextField* f;
        const char* name;
    } offs[] = {{"Tirant d'eau", &p.EDTirando, "EDTirando"},
                {"Profondeur du capteur", &p.EdProfCapt, "EdProfCapt"},
                {"Capteur surface", &p.EdCS, "EdCS"},
                {"Capteur quille", &p.EdCQ, "EdCQ"}};
    // Row i sits 34 pixels below the previous one. The fourth row's label is at y = 26 + 34·3 =
    // 128, inside the box's 170-pixel height.
    for (int i = 0; i < 4; ++i) {
        b_.text(offsets, offs[i].label, QRect(16, 26 + 34 * i, 200, 24));
        b_.edit(offsets, *offs[i].f, QRect(220, 24 + 34 * i, 80, 26))->setObjectName(offs[i].name);
        b_.text(offsets, "m", QRect(306, 26 + 34 * i, 30, 24));
    }
    b_.button(offsets, "Valider", QRect(400, 60, 120, 32), [this, &d] {
        // Typed offsets only reach the model's depth computation through this button, not while
        // they are being typed.
        d.applySensorOffsets();
        refresh();
    })->setObjectName("BtValidCSCQ");

    b_.button(this, "Paramètres NMEA", QRect(16, 610, 180, 40), [this] {
        // If the owner has not set the callback, the button does nothing.
        if (showNmeaDialog) showNmeaDialog();
    })->setObjectName("BtParNMEA");
    // Only check boxes and radio buttons already created are recoloured, so a new one must be
    // added above this loop. Base white with Text near-black draws the tick or dot dark on a white
    // field.
    for (QAbstractButton* b : findChildren<QAbstractButton*>()) {
        if (!qobject_cast<QCheckBox*>(b) && !qobject_cast<QRadioButton*>(b)) continue;
        QPalette pal = b->palette();
        pal.setColor(QPalette::WindowText, Qt::white);
        pal.setColor(QPalette::Base, Qt::white);
        pal.setColor(QPalette::Text, QColor(0x10, 0x10, 0x10));
        b->setPalette(pal);
    }
    // The warning has a line of its own under the buttons, the whole width of the dialog.
    auto* warning = new QLabel("Sélectionner une catégorie avant d'enregistrer", this);
    warning->setObjectName("LabWarningCat");
    warning->setGeometry(16, 654, 637, 24);
    warning->setAlignment(Qt::AlignCenter);
    warning->setStyleSheet("color: yellow; font-weight: bold;");
    // The label follows the model's warning flag on each bindings refresh.
    b_.add([warning, &p] { warning->setVisible(p.LabWarningCat.visible); });
    b_.button(this, "Enregistrer", QRect(500, 610, 150, 40), [this, &d, &p] {
        // saveParameters decides whether the warning flag is set, and the refresh shows or hides
        // the label before the check below.
        d.saveParameters();
        refresh();
        // Without a category the dialog stays open over its warning.
        if (!p.LabWarningCat.visible) hide();
    })->setObjectName("BtOK_enregistrer");
}

// While the dialog is visible, the model's polar folder and polar name fields are reloaded before
// the bindings copy the model into the widgets. A hidden dialog skips that step.
void ParamDialog::refresh() {
    if (isVisible()) app_.params.ShowRepPol_Pol();
    b_.refresh();
}

// Two checkable lists: the sentences on the left are indexed like kSentenceTable and ChkLBNMEA,
// and the PGNs on the right are indexed like n2k::PgnChoices. A memo and four radio pairs choose
// the talker of each device.
NmeaDialog::NmeaDialog(Session& app, QWidget* parent) : QDialog(parent), app_(app) {
    setObjectName("TFParNMEA");
    setWindowTitle("Sélection des phrases NMEA à générer");
    setFixedSize(1196, 640);
    SentenceSelection& sel = app.nmea.sel;
    list_ = new QListWidget(this);
    list_->setObjectName("ChkLBNMEA");
    list_->setGeometry(16, 16, 110, 540);
    // Items start checked, whatever the selection holds, until the first refresh.
    for (int i = 0; i < kSentenceCount; ++i) {
        auto* item = new QListWidgetItem(kSentenceTable[i].code, list_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    // The item's row is its index into ChkLBNMEA. Refresh blocks this list's signals, so its own
    // setCheckState calls do not come back here.
    connect(list_, &QListWidget::itemChanged, this, [this, &sel](QListWidgetItem* item) {
        sel.ChkLBNMEA[list_->row(item)] = item->checkState() == Qt::Checked;
    });
    auto* memo = new QPlainTextEdit(this);
    memo->setObjectName("MemoPNMEA");
    memo->setReadOnly(true);
    memo->setGeometry(136, 16, 440, 540);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap); // one sentence a line
    QStringList lines;
    for (const auto& l : SentenceSelection::MemoPNMEA()) lines << QString::fromStdString(l);
    memo->setPlainText(lines.join('\n'));
    memo->setFont(QFont("DejaVu Sans Mono", 9));
    // The empty braces leave the label's third style argument at its default.
    b_.text(this, SentenceSelection::kObsoleteNote, QRect(16, 560, 500, 36), {},
            Qt::AlignLeft | Qt::AlignTop)->setWordWrap(true);
    // Each row holds two pointers to selection flags, shown as one pair of radio buttons, with
    // their texts and object names.
    struct Row {
        const char* title;
        bool *first, *second;
        const char *t1, *t2, *n1, *n2;
    } rows[] = {
        {"Sélection du positionneur", &sel.RdBtDevPos_EC, &sel.RdBtDevPos_GP, "EC    Electronic Cartography",
         "GP    Global Positioning ", "RdBtDevPos_EC", "RdBtDevPos_GP"},
        {"Sondeur", &sel.RdBtDevSond_1, &sel.RdBtDevSond_2, "SD    Sondeur", "II    Integrated Instrumentation",
         "RdBtDevSond_1", "RdBtDevSond_2"},
        {"Speedomètre", &sel.RdBtInst_Speed, &sel.RdBtInst_II, "DM  Speedomètre", "II    Integrated Instrumentation",
         "RdBtInst_Speed", "RdBtInst_II"},
        {"Instruments météo", &sel.RdBtWI_1, &sel.RdBtWI_2, "WI   Weather Instruments",
         "II    Integrated Instrumentation", "RdBtWI_1", "RdBtWI_2"},
    };
    for (int i = 0; i < 4; ++i) {
        auto* g = new QGroupBox(rows[i].title, this);
        g->setGeometry(590, 16 + 108 * i, 236, 96);
        bool* first = rows[i].first;
        bool* second = rows[i].second;
        auto* r1 = new QRadioButton(rows[i].t1, g);
        auto* r2 = new QRadioButton(rows[i].t2, g);
        r1->setObjectName(rows[i].n1);
        r2->setObjectName(rows[i].n2);
        // Exclusivity is left to the model. Each click sets its own flag and clears the other, and
        // the binding re-reads both flags, so a pair whose flags are both false shows neither dot.
        r1->setAutoExclusive(false);
        r2->setAutoExclusive(false);
        r1->setGeometry(10, 26, 222, 24);
        r2->setGeometry(10, 56, 222, 24);
        connect(r1, &QRadioButton::clicked, this, [first, second] { *first = true, *second = false; });
        connect(r2, &QRadioButton::clicked, this, [first, second] { *first = false, *second = true; });
        b_.add([r1, r2, first, second] {
            r1->setChecked(*first);
            r2->setChecked(*second);
        });
    }
    // selectAll changes only the selection. The refresh that follows ticks the list to match.
    b_.button(this, "Sélectionner tout", QRect(590, 456, 236, 32), [this, &sel] {
        sel.selectAll();
        refresh();
    })->setObjectName("BtSelAll");
    b_.button(this, "Déselectionner tout", QRect(590, 496, 236, 32), [this, &sel] {
        sel.selectNone();
        refresh();
    })->setObjectName("BtDeselAll");
    b_.button(this, "VALIDER", QRect(590, 560, 236, 44), [this, &sel, &app] {
        // The chosen sentences reach the generator only here. Ticking items alone changes the
        // selection and not what is generated.
        sel.applySelection(app.nmea.gen);
        hide();
    })->setObjectName("BtParNMEA_VALIDE");
    // NMEA 2000: a PGN checked is sent; the choice goes into [N2K] (PgnN=0|1).
    b_.text(this, "PGN NMEA 2000 envoyés", QRect(846, 16, 334, 24), {}, Qt::AlignLeft | Qt::AlignVCenter);
    pgnList_ = new QListWidget(this);
    pgnList_->setObjectName("ChkLBPGN");
    pgnList_->setGeometry(846, 44, 334, 560);
    // Each item reads as the PGN number, two spaces and its description, and starts checked.
    for (const n2k::PgnChoice& c : n2k::PgnChoices()) {
        auto* item = new QListWidgetItem(QString::number(c.pgn) + "  " + QString::fromUtf8(c.description), pgnList_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    connect(pgnList_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // The [N2K] section is created on the first change. The map is keyed by PGN number, so a
        // row maps to PgnChoices()[row].pgn.
        auto& n2kSetup = app_.config.nmea2000;
        if (!n2kSetup) n2kSetup.emplace();
        n2kSetup->pgns[n2k::PgnChoices()[std::size_t(pgnList_->row(item))].pgn] = item->checkState() == Qt::Checked;
    });
}

void NmeaDialog::refresh() {
    // Blocking stops the itemChanged handlers from writing the states back into the selection or
    // the configuration while they are being set.
    const QSignalBlocker block(list_);
    for (int i = 0; i < kSentenceCount; ++i) {
        const Qt::CheckState s = app_.nmea.sel.ChkLBNMEA[i] ? Qt::Checked : Qt::Unchecked;
        if (list_->item(i)->checkState() != s) list_->item(i)->setCheckState(s);
    }
    const QSignalBlocker blockPgns(pgnList_);
    const auto& n2kSetup = app_.config.nmea2000;
    for (std::size_t i = 0; i < n2k::PgnChoices().size(); ++i) {
        // A PGN counts as sent when there is no [N2K] section or the map has no entry for it. Only
        // an explicit false unchecks it.
        bool on = true;
        if (n2kSetup)
            if (auto it = n2kSetup->pgns.find(n2k::PgnChoices()[i].pgn); it != n2kSetup->pgns.end()) on = it->second;
        pgnList_->item(int(i))->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    b_.refresh();
}

// The window is 1000 wide when the panel has an NMEA 2000 part, leaving room for its group at x
// 576, and 560 otherwise.
WifiDialog::WifiDialog(Session& app, NetworkPanel& network, QWidget* parent)
    : QDialog(parent), app_(app), network_(network) {
    setObjectName("TFParamWIFI");
    setWindowTitle("PARAMETRES WIFI  pour TRANSMISSION NMEA");
    setFixedSize(network.nmea2000 ? 1000 : 560, 512);
    NetworkPanel& n = network_;
    b_.text(this, "Protocole ", QRect(20, 16, 90, 24));
    auto* tcp = new QRadioButton("TCP", this);
    auto* udp = new QRadioButton("UDP", this);
    tcp->setObjectName("RadioButtonTCP");
    udp->setObjectName("RadioButtonUDP");
    tcp->setGeometry(120, 16, 70, 24);
    udp->setGeometry(200, 16, 70, 24);
    // The panel's RadioButtonTCP and RadioButtonUDP flags decide which dot shows, through the
    // binding added below.
    tcp->setAutoExclusive(false);
    udp->setAutoExclusive(false);
    connect(tcp, &QRadioButton::clicked, this, [this, &n] {
        n.chooseTcp();
        refresh();
    });
    connect(udp, &QRadioButton::clicked, this, [this, &n] {
        n.chooseUdp();
        refresh();
    });
    b_.add([tcp, udp, &n] {
        tcp->setChecked(n.RadioButtonTCP);
        udp->setChecked(n.RadioButtonUDP);
    });
    // These three labels explain the TCP case. The UDP label is placed at the same position as
    // Lab2TCP, and refresh shows one or the other.
    auto* lab3 = b_.text(this,
                         "Le serveur écoute sur toutes les adresses de cette machine. Sur le récepteur (traceur, "
                         "tablette, autre ordinateur du réseau), se connecter en TCP à l'une des adresses ci-dessous, "
                         "au port indiqué. Dans un terminal, « ip -4 address » les montre aussi.",
                         QRect(20, 48, 520, 60), {}, Qt::AlignLeft | Qt::AlignTop);
    lab3->setObjectName("Lab3TCP");
    lab3->setWordWrap(true);
    auto* lab4 = b_.text(this, "L'adresse et le port ci-dessous sont à entrer sur le récepteur distant",
                         QRect(20, 110, 520, 22));
    lab4->setObjectName("Lab4TCP");
    auto* lab2 = b_.text(this, "Adresses IP de cette machine :", QRect(20, 136, 520, 22));
    lab2->setObjectName("Lab2TCP");
    tcpLabels_ = {lab3, lab4, lab2};
    udpLabel_ = b_.text(this, "Adresse IP de BROADCAST, adaptée d'une adresse de cette machine :",
                        QRect(20, 136, 520, 22));
    udpLabel_->setObjectName("Lab2UDP");
    addresses_ = b_.text(this, "", QRect(40, 160, 500, 92), {}, Qt::AlignLeft | Qt::AlignTop);
    addresses_->setObjectName("LabAdresses");
    addresses_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // An address that this machine does not have is no use to a receiver.
    const std::vector<HostAddress> mine = MachineAddresses();
    const bool known = std::any_of(mine.begin(), mine.end(), [&n](const HostAddress& a) {
        return a.address.toStdString() == n.EdAdIP.text;
    });
    if (!known && n.EdAdIP.text == kDefaultIpAddressText && n.savedIpAddress == kDefaultIpAddressText) {
        n.EdAdIP.setText(SuggestedAddress(mine).toStdString());
        n.savedIpAddress = n.EdAdIP.text;
    }
    // The address, port and button rows move down by the height of the address list. The address
    // edit lands at y = 182 + 92 = 274, just under the list's bottom edge at 160 + 92 = 252.
    constexpr int y = 92; // below the list of addresses
    address_ = b_.edit(this, n.EdAdIP, QRect(20, 182 + y, 200, 28));
    address_->setObjectName("EdAdIP");
    // The field is editable only while the panel's flag allows it; the toggle button switches that
    // flag.
    b_.add([this, &n] { address_->setReadOnly(n.EdAdIPReadOnly); });
    b_.button(this, n.BtModAdIP, QRect(236, 180 + y, 220, 32), [this, &n] {
        n.toggleAddressEditing();
        refresh();
    })->setObjectName("BtModAdIP");
    b_.text(this, "Port", QRect(20, 224 + y, 60, 24));
    auto* port = b_.edit(this, n.EdPort, QRect(80, 222 + y, 100, 28));
    port->setObjectName("EdPort");
    // The port is saved when editing finishes (Enter or loss of focus), not on each key.
    connect(port, &QLineEdit::editingFinished, this, [&n] { n.savePort(); });
    b_.button(this, "LANCER LE SERVEUR", QRect(20, 270 + y, 220, 40), [this, &n] {
        n.startServer();
        refresh();
    })->setObjectName("BtLanceServeur");
    b_.text(this, "Statut", QRect(260, 278 + y, 60, 24));
    b_.edit(this, n.EdStatus, QRect(320, 276 + y, 220, 28), Qt::AlignCenter, true)->setObjectName("EdStatus");
    b_.button(this, "OK", QRect(20, 350 + y, 120, 40), [this] { hide(); })->setObjectName("ParamWIFIOk");
    b_.button(this, "AIDE", QRect(420, 350 + y, 120, 40), [this] {
        if (help) help();
    })->setObjectName("BtUtilWIFI");
    // The NMEA 2000 group exists only when the network panel has that part.
    if (network.nmea2000) addNmea2000(*network.nmea2000);
}

// NMEA 2000 beside NMEA 0183: the gateway lines' form, where they go (TCP
// port, UDP address, CAN interface; each empty when not used), started and
// stopped on their own, and what runs.
void WifiDialog::addNmea2000(Nmea2000Panel& p) {
    // The box fills the right-hand side of the wider window: 576 + 408 = 984 of its 1000 pixels.
    auto* box = new QGroupBox("NMEA 2000", this);
    box->setObjectName("GroupN2K");
    box->setGeometry(576, 12, 408, 438);
    b_.text(box, "Lignes de passerelle", QRect(16, 30, 170, 28));
    auto* format = new QComboBox(box);
    format->setObjectName("CBN2KFormat");
    format->addItems({"Yacht Devices RAW (ydraw)", "Actisense N2K ASCII (n2kascii)"});
    format->setGeometry(186, 30, 206, 28);
    // The combo index goes straight into CBFormat: 0 for ydraw and 1 for n2kascii, in the order of
    // addItems.
    connect(format, &QComboBox::currentIndexChanged, this, [&p](int i) { p.CBFormat = i; });
    b_.add([format, &p] {
        format->setEnabled(!p.running);
        // The index is set only when it differs, and with signals blocked, so the binding does not
        // write the same value back through the handler above.
        if (format->currentIndex() != p.CBFormat) {
            const QSignalBlocker block(format);
            format->setCurrentIndex(p.CBFormat);
        }
    });
    struct Entry {
        const char* label;
        TextField* field;
        const char* name;
        const char* hint;
    } entries[] = {
        {"Port TCP", &p.EdPort, "EdN2KPort", "vide : aucun"},
        {"UDP adresse:port", &p.EdUdp, "EdN2KUdp", "192.168.1.255:2000"},
        {"Interface CAN", &p.EdCan, "EdN2KCan", "can0, vcan0"},
    };
    // Rows step down 40 pixels: the three fields sit at 74, 114 and 154, the note at 194, the
    // start button at 270 and the status at 326.
    int top = 74;
    for (const Entry& e : entries) {
        b_.text(box, e.label, QRect(16, top, 170, 28));
        QLineEdit* edit = b_.edit(box, *e.field, QRect(186, top, 206, 28), Qt::AlignLeft);
        edit->setObjectName(e.name);
        edit->setPlaceholderText(e.hint);
        // While the gateway runs, its destinations can be read but not changed.
        b_.add([edit, &p] { edit->setReadOnly(p.running); });
        top += 40;
    }
    b_.text(box,
            "Signal K, OpenCPN et les traceurs lisent ces lignes comme celles d'une passerelle NMEA 2000 ; les PGN "
            "envoyés se choisissent avec les phrases.",
            QRect(16, top, 376, 64), {}, Qt::AlignLeft | Qt::AlignTop)->setWordWrap(true);
    b_.button(box, p.BtStart, QRect(16, top + 76, 220, 40), [this, &p] {
        // toggle starts or stops the gateway, depending on the panel's state.
        p.toggle();
        refresh();
    })->setObjectName("BtN2KLance");
    b_.add([&p] { p.showStatus(); }); // clients come and go
    b_.text(box, "Statut", QRect(16, top + 132, 60, 28));
    QLineEdit* status = b_.edit(box, p.EdStatus, QRect(76, top + 132, 316, 28), Qt::AlignLeft, true);
    status->setObjectName("EdN2KStatus");
}

void WifiDialog::showEvent(QShowEvent* e) {
    // The configuration's [N2K], while NMEA 2000 is stopped; the clients of the moment.
    if (Nmea2000Panel* p = network_.nmea2000) {
        if (const auto& n = app_.config.nmea2000)
            p->load({n->format.value_or("") == "n2kascii", n->tcpPort.value_or(p->EdPort.text), n->udp.value_or(""),
                     n->can.value_or("")});
        p->showStatus();
        // Refresh is called here only when the panel has an NMEA 2000 part. The address list below
        // is rebuilt on every show.
        refresh();
    }
    // A card may have come up (or gone) since the dialog was last open.
    addresses_->setText(AddressLines(MachineAddresses()).join('\n'));
    QDialog::showEvent(e);
}

void WifiDialog::refresh() {
    NetworkPanel& n = network_;
    // With UDP chosen, the three TCP labels are hidden and the broadcast label shows in their
    // place.
    for (QWidget* w : tcpLabels_) w->setVisible(!n.udpChosen());
    udpLabel_->setVisible(n.udpChosen());
    // The broadcast form is shown once the address is confirmed, not under the typing hand.
    if (n.udpChosen() && n.EdAdIPReadOnly) n.showBroadcastAddress();
    b_.refresh();
}

// The window's memo holds the polar file's lines. Its button picks a polar through the parameters
// dialog and then reloads the text.
PolarWindow::PolarWindow(Session& app, QWidget* parent) : QDialog(parent), app_(app) {
    setObjectName("TFPolaire");
    setWindowTitle("SAISIE POLAIRE");
    resize(600, 500);
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName("MemoPolaire");
    memo_->setGeometry(10, 10, 580, 430);
    memo_->setReadOnly(true);
    auto* select = new QPushButton("Sélectionner la polaire", this);
    select->setObjectName("BtSelPol");
    select->setGeometry(10, 450, 220, 36);
    connect(select, &QPushButton::clicked, this, [this] {
        app_.params.choosePolar();
        refresh();
    });
    refresh();
}

void PolarWindow::refresh() {
    QStringList lines;
    for (const auto& l : app_.sim.polar.MemoPolaire()) lines << QString::fromStdString(l);
    const QString text = lines.join('\n');
    // The text is replaced only when it changed, so an unchanged memo keeps its scroll position.
    if (memo_->toPlainText() != text) memo_->setPlainText(text);
}

} // namespace veltrim
