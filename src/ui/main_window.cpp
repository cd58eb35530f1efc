/*
 * Builds the simulator's main window: a fixed surface of design-pixel controls inside a centred
 * scroll area, with the menu bar and the dialogs it opens. Each build step creates controls bound
 * to the session's panel fields through b_, and registers with b_.add small refreshers that
 * refresh() runs to copy the panel's state back onto them. Three sources lead to follow() or
 * refresh(): timersFired(), user input seen by the application-wide event filter, and a fallback
 * timer, with followPosted_ keeping the queued calls to one at a time. Resizing picks one factor
 * that LayoutScaler, the background surface and the rose's backdrop all follow.
 * commitTypedEntries, styleInputs and the slideshow look controls up by object name, so they come
 * after the build steps.
 */
#include "ui/main_window.hpp"

#include "config/settings.hpp"
#include "engine/number_reader.hpp"
#include "session/monitor_files.hpp"
#include "ui/compass_arrows.hpp"
#include "ui/contrast.hpp"
#include "ui/blit.hpp"
#include "ui/pictures.hpp"
#include "ui/screen_fit.hpp"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QGroupBox>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>

#include <cmath>
#include <filesystem>
#include <map>
#include <optional>

namespace veltrim {

namespace {

// Blue-violet, fuchsia and red in shades deep enough to read at 4.5:1 on
// the light background (the pure colours stay on the rose's arrows).
const QString kBlueViolet = "color: #6A1BB2; font-weight: bold;";
const QString kFuchsia = "color: #A000A0; font-weight: bold;";
const QString kRed = "color: #B00000; font-weight: bold;";
const QString kBold = "font-weight: bold;";
// While the simulation runs the window follows its ticks, and a click is
// followed at once; this timer only catches what neither brings (a client
// of the TCP server): at rest the window wakes twice a second.
constexpr int kFallbackMs = 500;
// The monitor begins under the serial status line of the transmission panel.
constexpr int kMonitorTop = 112;

// The surface paints the window's background picture.
class Surface : public QWidget {
public:
    // The unscaled picture stays in design_, so each zoom is made from it and never from an
    // earlier scaled copy.
    explicit Surface(QWidget* parent)
        : QWidget(parent), design_(pictures::Background().convertToFormat(QImage::Format_RGB32)),
          background_(design_) {
        // Opaque: Qt skips erasing first, since the paint covers the whole region with the
        // background.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    // Points at the window's onFirstPaint; the function held there runs once, at the first paint
    // that finds it set.
    std::function<void()>* firstPaint = nullptr;
    // The background at the window's scale, made once per change of scale.
    void setZoom(double z) {
        // Made in device pixels: at zoom 0.5 on a screen of ratio 2 the picture keeps its design
        // width in pixels and is shown at half size.
        const qreal dpr = devicePixelRatioF();
        if (z == 1 && dpr == 1) {
            background_ = design_;
        } else {
            const QSize want(int(std::lround(design_.width() * z * dpr)), int(std::lround(design_.height() * z * dpr)));
            background_ = design_.scaled(want, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            background_.setDevicePixelRatio(dpr);
        }
        update();
    }
    const QImage& background() const { return background_; }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        BlitRegion(p, e->region(), background_);
        if (firstPaint && *firstPaint) {
            // Copied and cleared before the call, so a paint that the call itself causes does not
            // run it a second time.
            auto f = *firstPaint;
            *firstPaint = nullptr;
            f();
        }
    }

private:
    QImage design_, background_;
};

// The same style goes to the box and to its title.
QGroupBox* group(QWidget* parent, const QString& title, QRect r, const QString& style = kBold) {
    auto* g = new QGroupBox(title, parent);
    g->setGeometry(r);
    g->setStyleSheet("QGroupBox { " + style + " } QGroupBox::title { " + style + " }");
    return g;
}

QIcon iconOf(const QImage& img) { return QIcon(QPixmap::fromImage(img)); }

// The COM list: the system's devices are looked at again each time it is
// opened, so that what it shows is what a choice opens.
class ComList : public QComboBox {
public:
    ComList(QWidget* parent, SerialPanel& serial) : QComboBox(parent), serial_(serial) {}
    // Existing items are relabelled in place, so the current index keeps pointing at the same COM;
    // items still missing are added up to kComPorts.
    void showItems() {
        for (int i = 0; i < kComPorts; ++i) {
            const QString text = QString::fromStdString(serial_.comLabel(i));
            if (i < count())
                setItemText(i, text);
            else
                addItem(text);
        }
    }
    void showPopup() override {
        // Devices are looked up again before the labels are rebuilt from them.
        serial_.link.refreshDevices();
        showItems();
        QComboBox::showPopup();
    }

private:
    SerialPanel& serial_;
};

} // namespace

MainWindow::MainWindow(Session& a, SerialPanel& sl, NetworkPanel& nl, UserPrompts& p)
    : app(a), serial(sl), network(nl), prompts(p) {
    setObjectName("TFVeltrim");
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("ScrollBoxFrame");
    auto* s = new Surface(scroll);
    s->firstPaint = &onFirstPaint;
    surface = s;
    surface->setFixedSize(1600, 940);
    scroll->setWidget(surface);
    scroll->setAlignment(Qt::AlignCenter); // a window of another shape keeps the surface in its middle
    setCentralWidget(scroll);

    // The boat picture: the program's file, or its own drawing when missing.
    const std::string iconFile = app.folders.appDirectory + "/iconbatTRANS.png";
    // A missing or unreadable file gives a null image, and the drawn icon is used instead.
    boat_ = QImage(QString::fromStdString(iconFile));
    if (boat_.isNull()) boat_ = pictures::BoatIcon();
    // Either picture is fitted within 37 by 37 and keeps its shape.
    boat_ = boat_.scaled(37, 37, Qt::KeepAspectRatio, Qt::SmoothTransformation);

    // Each build step creates its controls on the surface at design-pixel places; the two steps
    // after them find those controls by object name, so they must follow.
    buildConditions();
    buildComputed();
    buildCentre();
    buildCompass();
    buildTransmission();
    buildRight();
    buildMenu();
    commitTypedEntries();
    styleInputs();
    // Made once every control exists, with the surface at its fixed design size; controls are
    // recorded at the first setScale or place.
    scaler_ = std::make_unique<LayoutScaler>(surface);
    resize(kSurface + chrome()); // the design's size; placeOnScreen fits it to a screen

    // The dialogs, created once in their order and then shown or hidden.
    paramDialog = new ParamDialog(app, this);
    polarWindow = new PolarWindow(app, this);
    nmeaDialog = new NmeaDialog(app, this);
    wifiDialog = new WifiDialog(app, network, this);
    trafficDialog = new TrafficDialog(app.ais, this);
    polarView = new PolarView(app, this);
    faultsDialog = new FaultsDialog(app, this);
    about = new AboutBox(this);
    help = std::make_unique<HelpView>(surface, QString::fromStdString(app.folders.appDirectory + "/Help"));
    // The menu reaches the help and the about box through these functions, and its actions test
    // them before calling.
    openHelp = [this](const QString& page) { help->Open(page); };
    showAbout = [this] { about->AboutClick(); };
    wifiDialog->help = [this] { help->UtilWifiHELP(wifiDialog); };
    // The slideshow starts with the window.
    slideshow = std::make_unique<Slideshow>(app.scheduler, surface->findChild<QLabel*>("ImgDiapo"),
                                            QString::fromStdString(app.folders.appDirectory + "/ImgShips"));
    slideshow->InitDiapo();
    slideshow->LoadDiapo();
    slideshow->StartDiapo();
    slideshow->switchOn = true;
    paramDialog->showNmeaDialog = [this] {
        nmeaDialog->refresh();
        nmeaDialog->show();
        nmeaDialog->raise();
    };
    // quitting_ is set first, so the closeEvent that this close brings does not call app.quit()
    // again.
    app.closeWindow = [this] {
        quitting_ = true;
        QMainWindow::close();
    };

    connect(&refreshTimer, &QTimer::timeout, this, &MainWindow::follow);
    // Restarted by each follow(), so it fires only after kFallbackMs without one.
    refreshTimer.start(kFallbackMs);
    // Clicks and keys, in this window and its dialogs, are followed at once.
    qApp->installEventFilter(this);
    // Starts the clock that timersFired() throttles against.
    sinceFollow_.start();
    // The controls show the session's state before any event arrives.
    refresh();
}

QSize MainWindow::chrome() const {
    // The scroll box's border and the menu bar.
    menuBar()->ensurePolished();
    // The frame lies on both sides, hence twice its width; the height adds the menu bar's hint.
    const int border = 2 * static_cast<QScrollArea*>(centralWidget())->frameWidth();
    return QSize(border, border + menuBar()->sizeHint().height());
}

void MainWindow::placeOnScreen() {
    // The screen the window is on, else the primary one; with neither, the window keeps its size.
    if (const QScreen* where = screen() ? screen() : QGuiApplication::primaryScreen())
        setGeometry(WindowPlacement(where->availableGeometry(), kSurface, chrome()));
}

void MainWindow::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    if (!scaler_) return;
    auto* scroll = static_cast<QScrollArea*>(centralWidget());
    // The scroll area's inside, with its frame removed on each side.
    const QSize room = scroll->size() - QSize(2, 2) * scroll->frameWidth();
    // Rounded down a little: the scaled surface never needs a scroll bar.
    const double s = std::floor(LayoutScale(room, kSurface) * 1000) / 1000;
    // Factors at or under 0.2 and changes under a thousandth are ignored, so a resize that gives
    // the same factor redoes nothing.
    if (s > 0.2 && std::abs(s - scaler_->scale()) >= 0.001) setLayoutScale(s);
}

void MainWindow::setLayoutScale(double s) {
    // The scaler moves the rose first, because the backdrop below is cut at the rose's new place
    // on the surface.
    scaler_->setScale(s);
    auto* background = static_cast<Surface*>(surface);
    // The background is remade from its design picture at the new zoom, in device pixels.
    background->setZoom(s);
    // What lies behind the rose, cut from the background at the same scale.
    const qreal dpr = background->background().devicePixelRatio();
    // The background is in device pixels, so the rose's place and size are multiplied by its
    // ratio: at zoom 1 and ratio 2, a 540×574 rose at 631,16 is cut from 1262,32 as 1080×1148.
    const QRect at(compass->mapTo(surface, QPoint()) * dpr, compass->size() * dpr);
    QImage backdrop = background->background().copy(at);
    // The ratio is set again so the cut draws at the rose's logical size.
    backdrop.setDevicePixelRatio(dpr);
    compass->setBackdrop(backdrop);
    if (slideshow) slideshow->ShowDiapo(); // the picture at the new size
    compass->updateRose();
}

double MainWindow::layoutScale() const { return scaler_ ? scaler_->scale() : 1.0; }

void MainWindow::timersFired() {
    // A sped-up run ticks far more often than a screen needs.
    if (followPosted_ || sinceFollow_.elapsed() < 40) return;
    // Posted, so that the timers due at the same instant all fire first.
    followPosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            followPosted_ = false;
            follow();
        },
        Qt::QueuedConnection);
}

// Texts change at most once a simulated second or on a click: ten refreshes
// a second are plenty for them; the rose follows every tick.
void MainWindow::follow() {
    // timersFired() measures its 40 ms from here.
    sinceFollow_.restart();
    refreshTimer.start(kFallbackMs); // counts again from now
    // Nothing is drawn while hidden or minimised; followOnScreen() refreshes when the window shows
    // again.
    if (!isVisible() || isMinimized()) return;
    // Odd calls move only the rose and even calls refresh everything, the rose included: the first
    // call (count 1) moves the rose, the second refreshes.
    if (++refreshCount_ % 2 == 0) {
        refresh();
    } else {
        followRose();
    }
}

MainWindow::~MainWindow() {
    // The filter was installed on the whole application, which outlives the window.
    qApp->removeEventFilter(this);
    // The session then keeps no call into a window that no longer exists.
    app.closeWindow = nullptr;
}

// The close box quits as "Quitter" does: everything stops, the save question,
// the links closed. Quitting itself ends by closing the window.
void MainWindow::closeEvent(QCloseEvent* e) {
    // The first close starts app.quit(); the close that quitting then makes through closeWindow
    // finds quitting_ set and is only accepted.
    if (!quitting_) {
        quitting_ = true;
        app.quit();
    }
    // Always accepted, whichever way the close came.
    e->accept();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
    // Without a window manager a dialog shown never takes the keyboard:
    // Escape reaches the window instead, and closes the dialog last shown.
    if (e->type() == QEvent::Show && watched->isWidgetType()) {
        // Only top-level dialogs count; a dialog shown again moves to the end, so the list's end
        // is always the one shown last.
        if (auto* d = qobject_cast<QDialog*>(watched); d && d->isWindow()) {
            shownDialogs_.removeAll(d);
            shownDialogs_.append(d);
            d->raise();
            d->activateWindow();
        }
    }
    // Only keys reaching this window's own widgets; a dialog that holds the keyboard handles its
    // own Escape.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        // Null or hidden entries are dropped until a visible dialog is last or the list is empty.
        while (!shownDialogs_.isEmpty() && (!shownDialogs_.last() || !shownDialogs_.last()->isVisible()))
            shownDialogs_.removeLast();
        if (!shownDialogs_.isEmpty()) {
            // The key is consumed, so it reaches nothing else.
            shownDialogs_.takeLast()->reject();
            return true;
        }
    }
    switch (e->type()) {
    // The end of a click, a key or a wheel turn: what it changed is shown at once.
    case QEvent::MouseButtonRelease:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
        // followPosted_ is shared with timersFired(), so one queued update stands for both.
        if (!followPosted_) {
            followPosted_ = true;
            // Queued: the click's own handler runs first.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    followPosted_ = false;
                    // The 40 ms throttle counts from this refresh too.
                    sinceFollow_.restart();
                    refresh();
                },
                Qt::QueuedConnection);
        }
        break;
    default: break;
    }
    // Apart from the Escape consumed above, these events go on to their target; the filter only
    // watches them.
    return QMainWindow::eventFilter(watched, e);
}

void MainWindow::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    // Minimising or restoring changes whether the window is on screen.
    if (e->type() == QEvent::WindowStateChange) followOnScreen();
}

void MainWindow::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    followOnScreen();
}

void MainWindow::hideEvent(QHideEvent* e) {
    QMainWindow::hideEvent(e);
    followOnScreen();
}

// Minimised or hidden, the window draws nothing and the slideshow holds
// still; the simulation and the links go on. Shown again, it catches up.
void MainWindow::followOnScreen() {
    // Covers hidden and minimised windows alike.
    const bool shown = isVisible() && !isMinimized();
    if (slideshow) slideshow->setOnScreen(shown);
    if (shown) refresh();
}

// While the run goes, the heading, wind, current and position entries show
// what the boat does; what a user types there is kept until Entrée (or
// leaving the entry), then given to the run through the session's verbs,
// as SIMULER would take it. Before the first run the entries are what
// SIMULER reads: nothing to do then.
void MainWindow::commitTypedEntries() {
    MainPanel& w = app.sim.win;
    // The number typed, or the one the entry shows; nothing when unreadable.
    auto value = [](const QString& typed, std::optional<double>& out) {
        // Empty text or a non-finite number leaves out untouched, even when the reader calls it
        // valid.
        bool valid = true;
        const std::string text = typed.trimmed().toStdString();
        const double v = ReadValidFloat(text, &valid);
        if (valid && !text.empty() && std::isfinite(v)) out = v;
    };
    // An entry not found by name is skipped; for one that is found, its commit runs the apply and
    // then refreshes the window.
    auto commit = [this](const char* name, std::function<void(const QString&)> apply) {
        auto* e = surface->findChild<QLineEdit*>(name);
        if (!e) return;
        Bindings::onCommit(e, [this, apply](const QString& typed) {
            if (app.sim.phase == RunPhase::NotStarted) return;
            apply(typed);
            refresh();
        });
    };
    auto shown = [](const TextField& f) { return QString::fromStdString(f.text); };
    commit("EdHDG", [this, value](const QString& t) {
        std::optional<double> v;
        value(t, v);
        if (v) app.setHeading(*v);
    });
    // Wind needs both speed and direction: the committed entry gives one, and the other comes from
    // what its entry shows. Typing 15 in EdTWS while EdTWD shows 270 calls setWind(15, 270); if
    // either fails to read, nothing is set.
    auto wind = [this, value, shown, &w](const QString* speed, const QString* from) {
        std::optional<double> knots, degrees;
        value(speed ? *speed : shown(w.EdTWS), knots);
        value(from ? *from : shown(w.EdTWD), degrees);
        if (knots && degrees) app.setWind(*knots, *degrees);
    };
    commit("EdTWS", [wind](const QString& t) { wind(&t, nullptr); });
    commit("EdTWD", [wind](const QString& t) { wind(nullptr, &t); });
    // The current works the same way, with its force and direction.
    auto current = [this, value, shown, &w](const QString* speed, const QString* towards) {
        std::optional<double> knots, degrees;
        value(speed ? *speed : shown(w.EdFCourant), knots);
        value(towards ? *towards : shown(w.EdDirCourant), degrees);
        if (knots && degrees) app.setCurrent(*knots, *degrees);
    };
    commit("EdFCourant", [current](const QString& t) { current(&t, nullptr); });
    commit("EdDirCourant", [current](const QString& t) { current(nullptr, &t); });
    // A position: the entry typed and the three others as they show.
    struct Part {
        const char* name;
        TextField* field;
    };
    // Only the names are used here; the lambda lists the fields again in the same order, indexed
    // by i.
    const Part parts[] = {{"EdLATDeg", &w.EdLATDeg}, {"EdLATMin", &w.EdLATMin}, {"EdLGDEG", &w.EdLGDEG},
                          {"EdLGMin", &w.EdLGMin}};
    for (int i = 0; i < 4; ++i)
        commit(parts[i].name, [this, value, shown, &w, i](const QString& t) {
            const TextField* fields[] = {&w.EdLATDeg, &w.EdLATMin, &w.EdLGDEG, &w.EdLGMin};
            std::optional<double> v[4];
            // Part i takes the typed text and the three others what they show: committing the
            // latitude minutes (i 1) reads the latitude degrees and both longitude parts from the
            // panel.
            for (int k = 0; k < 4; ++k) value(k == i ? t : shown(*fields[k]), v[k]);
            // All four parts must read, or the position is left unchanged.
            if (!v[0] || !v[1] || !v[2] || !v[3]) return;
            // The S and W radios' checked states go with the latitude and the longitude.
            app.setPosition({*v[0], *v[1], w.RadioButtonS.checked}, {*v[2], *v[3], w.RadioButtonW.checked});
        });
}

void MainWindow::styleInputs() {
    // White text on dark slate blue for the six input edits.
    for (const char* name : {"EdHDG", "EdTWS", "EdTWD", "EdFCourant", "EdDirCourant", "EdBFT"})
        if (auto* e = surface->findChild<QLineEdit*>(name)) {
            const QString style = "QLineEdit { background-color: #483D8B; color: white; font-weight: bold; }";
            // Kept in the property baseStyle as well as applied to the edit.
            e->setProperty("baseStyle", style);
            e->setStyleSheet(style);
        }
}

void MainWindow::buildConditions() {
    MainPanel& w = app.sim.win;
    Run& sim = app.sim;
    auto* cond = new QWidget(surface);
    cond->setObjectName("LayoutCOND");
    // Places are design pixels within the parent; the scaler rescales them later.
    cond->setGeometry(24, 8, 390, 570);
    b_.text(cond, "Conditions", QRect(0, 0, 200, 24), kBlueViolet + "font-size: 15px;");
    auto* top = new QWidget(cond);
    top->setObjectName("LayoutCapPolaire");
    top->setGeometry(0, 28, 377, 32);
    b_.text(top, "Cap vrai", QRect(4, 4, 70, 24), kBold);
    b_.edit(top, w.EdHDG, QRect(76, 2, 70, 28))->setObjectName("EdHDG");
    b_.text(top, "°", QRect(150, 4, 14, 24), kBold);
    b_.text(top, "Polaire", QRect(190, 4, 60, 24), kBold);
    auto* perc = new QSpinBox(top);
    perc->setObjectName("SpBPolPerc");
    perc->setGeometry(252, 2, 70, 28);
    // The spin box holds 50 to 100.
    perc->setRange(50, 100);
    perc->setValue(int(w.SpBPolPerc.value));
    // A change is written to the panel, and the run applies the new percentage at once.
    connect(perc, qOverload<int>(&QSpinBox::valueChanged), this, [&w, &sim](int v) {
        w.SpBPolPerc.value = v;
        sim.applyPolarPercent();
    });
    // The refresher brings the box back to the panel's value; the blocker stops that from firing
    // valueChanged and applying it again.
    b_.add([perc, &w] {
        if (perc->value() != int(w.SpBPolPerc.value)) {
            const QSignalBlocker block(perc);
            perc->setValue(int(w.SpBPolPerc.value));
        }
    });
    b_.text(top, "%", QRect(326, 4, 20, 24), kBold);

    auto* wind = group(cond, "Vent réel", QRect(0, 64, 377, 112));
    wind->setObjectName("GroupBox2");
    const char* windLabels[] = {"Vitesse", "Direction", "Force (Bft)"};
    TextField* windFields[] = {&w.EdTWS, &w.EdTWD, &w.EdBFT};
    const char* windNames[] = {"EdTWS", "EdTWD", "EdBFT"};
    const char* windUnits[] = {"nds", "°", ""};
    for (int i = 0; i < 3; ++i) {
        // Rows lie 29 px apart, at y 22, 51 and 80.
        b_.text(wind, windLabels[i], QRect(12, 22 + 29 * i, 110, 26), kBold);
        b_.edit(wind, *windFields[i], QRect(130, 22 + 29 * i, 80, 26))->setObjectName(windNames[i]);
        b_.text(wind, windUnits[i], QRect(216, 22 + 29 * i, 40, 26), kBold);
    }

    auto* current = group(cond, "Courant", QRect(0, 180, 377, 100));
    current->setObjectName("GroupBox3");
    b_.text(current, "Force", QRect(12, 22, 110, 26), kBold);
    b_.edit(current, w.EdFCourant, QRect(130, 22, 80, 26))->setObjectName("EdFCourant");
    b_.text(current, "nds", QRect(216, 22, 40, 26), kBold);
    b_.text(current, "Direction", QRect(12, 52, 110, 26), kBold);
    b_.edit(current, w.EdDirCourant, QRect(130, 52, 80, 26))->setObjectName("EdDirCourant");
    b_.text(current, "°", QRect(216, 52, 20, 26), kBold);
    // The two radios are made exclusive by hand: each click sets one and clears the other in the
    // panel.
    b_.radio(current, w.RdBtCourConst, QRect(262, 22, 110, 26), [&w] {
        w.RdBtCourConst.setChecked(true);
        w.RdBtCourAlt.setChecked(false);
    }, "Constant")->setObjectName("RdBtCourConst");
    b_.radio(current, w.RdBtCourAlt, QRect(262, 52, 110, 26), [&w] {
        w.RdBtCourConst.setChecked(false);
        w.RdBtCourAlt.setChecked(true);
    }, "Alterné")->setObjectName("RdBtCourAlt");

    // Each hemisphere letter sits 2 px to the right of its radio and is 16 px wide.
    auto pair = [this](QWidget* parent, CheckBox& a, CheckBox& b, QRect ra, QRect rb, const QString& la,
                       const QString& lb, const char* na, const char* nb) {
        b_.radio(parent, a, ra, [&a, &b] { a.setChecked(true), b.setChecked(false); })->setObjectName(na);
        b_.radio(parent, b, rb, [&a, &b] { b.setChecked(true), a.setChecked(false); })->setObjectName(nb);
        b_.text(parent, la, QRect(ra.right() + 2, ra.y(), 16, ra.height()), kBold);
        b_.text(parent, lb, QRect(rb.right() + 2, rb.y(), 16, rb.height()), kBold);
    };
    // A latitude or longitude: label, degrees, minutes and the hemisphere pair.
    auto coordinate = [this, &pair](QWidget* parent, int y, const QString& label, TextField& deg, TextField& min,
                                    CheckBox& plus, CheckBox& minus, const char* names[4], const char* letters) {
        b_.text(parent, label, QRect(12, y, 50, 26), kBold);
        b_.edit(parent, deg, QRect(70, y, 70, 26), Qt::AlignRight | Qt::AlignVCenter)->setObjectName(names[0]);
        b_.edit(parent, min, QRect(146, y, 90, 26), Qt::AlignLeft | Qt::AlignVCenter)->setObjectName(names[1]);
        // names[2] and names[3] name the two radios; letters[0] and letters[1] label them.
        pair(parent, plus, minus, QRect(256, y + 4, 17, 20), QRect(306, y + 4, 17, 20), QString(letters[0]),
             QString(letters[1]), names[2], names[3]);
    };
    auto columns = [this](QWidget* parent, int y) {
        b_.text(parent, "deg", QRect(70, y, 70, 18), kBold, Qt::AlignCenter);
        b_.text(parent, "min", QRect(146, y, 90, 18), kBold, Qt::AlignCenter);
    };
    auto* pos = group(cond, "Position géographique  - degrés et minutes décimales", QRect(0, 284, 390, 100));
    pos->setObjectName("GroupBox4");
    columns(pos, 20);
    const char* lat[4] = {"EdLATDeg", "EdLATMin", "RadioButtonN", "RadioButtonS"};
    const char* lon[4] = {"EdLGDEG", "EdLGMin", "RadioButtonE", "RadioButtonW"};
    coordinate(pos, 40, "LAT", w.EdLATDeg, w.EdLATMin, w.RadioButtonN, w.RadioButtonS, lat, "NS");
    coordinate(pos, 70, "LG", w.EdLGDEG, w.EdLGMin, w.RadioButtonE, w.RadioButtonW, lon, "EW");

    auto* wp = group(cond, "Waypoint (opt)  - degrés et minutes décimales", QRect(0, 388, 390, 180));
    wp->setObjectName("GroupBox5");
    // With a route the title names the leg sailed, cut to the box if it must.
    b_.add([wp, &w] {
        const QString title = w.LabLeg.text.empty() ? QString("Waypoint (opt)  - degrés et minutes décimales")
                                                    : "Route : " + QString::fromStdString(w.LabLeg.text);
        const QString shown = wp->fontMetrics().elidedText(title, Qt::ElideRight, wp->width() - 16);
        if (wp->title() != shown) wp->setTitle(shown);
    });
    auto* name = b_.edit(wp, w.EdNwpt, QRect(12, 24, 224, 26));
    name->setObjectName("EdNwpt");
    // The NMEA ID beside the name when they differ; the name's entry makes room.
    auto* id = b_.label(wp, w.LabWptId, QRect(152, 24, 102, 26), Qt::AlignLeft | Qt::AlignVCenter);
    id->setObjectName("LabWptId");
    id->setStyleSheet("font-size: 11px; color: #000080;");
    // Shared, so the refresher keeps its state between calls; it starts false, matching the 224 px
    // entry made above.
    auto narrowed = std::make_shared<bool>(false);
    b_.add([this, name, narrowed, &w] {
        const bool shown = !w.LabWptId.text.empty();
        // place() is called only when the ID's visibility changes.
        if (*narrowed == shown) return;
        *narrowed = shown;
        // Through the scaler, so the new width becomes the design and follows the scale: 12 plus
        // 136 ends at 148, clear of the ID at 152.
        scaler_->place(name, QRect(12, 24, shown ? 136 : 224, 26));
    });
    b_.button(wp, w.BtModWp, QRect(256, 22, 100, 30), [this] {
        app.sim.setWaypointFromEntries();
        refresh();
    })->setObjectName("BtModWp");
    b_.text(wp, "Dist :", QRect(12, 58, 50, 26), kBold);
    b_.edit(wp, w.EdDTW, QRect(62, 58, 76, 26), Qt::AlignCenter, true)->setObjectName("EdDTW");
    b_.text(wp, " milles    Relev", QRect(140, 58, 110, 26), kBold);
    b_.edit(wp, w.EdBTW, QRect(252, 58, 70, 26), Qt::AlignCenter, true)->setObjectName("EdBTW");
    columns(wp, 88);
    const char* wlat[4] = {"EdLatWpDeg", "EDLatWpmin", "RadioButtonWPN", "RadioButtonWPS"};
    const char* wlon[4] = {"EDLGWpDeg", "EdLGWpmin", "RadioButtonWPE", "RadioButtonWPW"};
    coordinate(wp, 108, "LAT", w.EdLatWpDeg, w.EDLatWpmin, w.RadioButtonWPN, w.RadioButtonWPS, wlat, "NS");
    coordinate(wp, 140, "LG", w.EDLGWpDeg, w.EdLGWpmin, w.RadioButtonWPE, w.RadioButtonWPW, wlon, "EW");
}

void MainWindow::buildComputed() {
    MainPanel& w = app.sim.win;
    auto* g = group(surface, "Données calculées", QRect(24, 576, 361, 241), kFuchsia);
    g->setObjectName("GroupBoxDonnéesCalc");
    b_.text(g, "Vitesse \ndu bateau", QRect(8, 20, 80, 36), kBold);
    b_.edit(g, w.EdBSP, QRect(90, 24, 70, 26))->setObjectName("EdBSP");
    b_.text(g, "Nds", QRect(164, 24, 30, 26), kBold);
    b_.label(g, w.LabBestHAul, QRect(200, 16, 150, 16))->setStyleSheet(kBold);
    b_.edit(g, w.LbEdBestHaul, QRect(210, 32, 70, 24), Qt::AlignCenter, true)->setObjectName("LbEdBestHaul");
    b_.text(g, "au près", QRect(8, 60, 80, 18), kBold);
    b_.text(g, "VMG", QRect(8, 78, 80, 18), kBold);
    b_.edit(g, w.LbEdVMGauPres, QRect(90, 64, 70, 26), Qt::AlignCenter, true)->setObjectName("LbEdVMGauPres");
    b_.text(g, "Nds", QRect(164, 64, 30, 26), kBold);
    b_.text(g, "VMG au vent", QRect(194, 64, 86, 26), "font-size: 11px;");
    b_.edit(g, w.EdVMGVent, QRect(282, 64, 50, 26), Qt::AlignCenter, true)->setObjectName("EdVMGVent");
    b_.text(g, "Nds", QRect(334, 64, 26, 26), kBold);
    b_.text(g, "Vent apparent", QRect(90, 100, 110, 20), kRed, Qt::AlignCenter);
    b_.label(g, w.LabTypVent, QRect(200, 100, 140, 20))->setStyleSheet(kBold);
    const char* rows[] = {"Force", "Direction", "Angle"};
    const char* units[] = {"nœuds", "degrés", "degrés"};
    TextField* apparent[] = {&w.EdAWS, &w.EdAWD, &w.EdAWA};
    TextField* surfaceWind[] = {&w.EdVRS_S, &w.EdVRS_D, &w.EdVRS_A};
    const char* an[] = {"EdAWS", "EdAWD", "EdAWA"};
    const char* sn[] = {"EdVRS_S", "EdVRS_D", "EdVRS_A"};
    // Rows lie 36 px apart, at y 124, 160 and 196: apparent wind on the left, surface wind on the
    // right.
    for (int i = 0; i < 3; ++i) {
        b_.text(g, rows[i], QRect(8, 124 + 36 * i, 80, 28), kBold);
        auto* e = b_.edit(g, *apparent[i], QRect(100, 124 + 36 * i, 90, 28), Qt::AlignCenter, true);
        e->setObjectName(an[i]);
        e->setStyleSheet(kRed);
        auto* s = b_.edit(g, *surfaceWind[i], QRect(206, 124 + 36 * i, 90, 28), Qt::AlignCenter, true);
        s->setObjectName(sn[i]);
        TextField* f = surfaceWind[i];
        // The surface-wind colour is shaded as needed to read on white and made italic when the
        // field says so; the sheet is set only when it differs.
        b_.add([s, f] {
            const QString style = QString("color: %1; font-weight: bold; font-style: %2;")
                                      .arg(ReadableShade(ToQColor(f->color), Qt::white).name(),
                                           f->italic ? "italic" : "normal");
            if (s->styleSheet() != style) s->setStyleSheet(style);
        });
        b_.text(g, units[i], QRect(300, 124 + 36 * i, 58, 28), kBold);
    }

    auto* decl = group(surface, "Déclinaison magnétique", QRect(24, 833, 361, 81), kFuchsia);
    decl->setObjectName("GroupBox6");
    b_.edit(decl, w.EdiDECL, QRect(10, 30, 60, 26))->setObjectName("EdiDECL");
    b_.text(decl, "°", QRect(72, 30, 12, 26), kBold);
    b_.radio(decl, w.RdgDeclE, QRect(86, 34, 17, 20), [&w] { w.RdgDeclE.setChecked(true), w.RdgDeclW.setChecked(false); })
        ->setObjectName("RdgDeclE");
    b_.text(decl, "E", QRect(104, 30, 14, 26), kBold);
    b_.radio(decl, w.RdgDeclW, QRect(120, 34, 17, 20), [&w] { w.RdgDeclW.setChecked(true), w.RdgDeclE.setChecked(false); })
        ->setObjectName("RdgDeclW");
    b_.text(decl, "W", QRect(138, 30, 18, 26), kBold);
    b_.text(decl, "Cap vrai", QRect(160, 18, 60, 26), kBold);
    b_.edit(decl, w.Ed2HDGT, QRect(222, 18, 60, 24), Qt::AlignRight | Qt::AlignVCenter, true)->setObjectName("Ed2HDGT");
    b_.text(decl, "Cap mag", QRect(160, 48, 60, 26), kBold);
    b_.edit(decl, w.EdHDM, QRect(222, 48, 60, 24), Qt::AlignRight | Qt::AlignVCenter, true)->setObjectName("EdHDM");
}

void MainWindow::buildCentre() {
    MainPanel& w = app.sim.win;
    auto* name = b_.label(surface, w.StxNomPol, QRect(424, 16, 176, 41));
    name->setObjectName("StxNomPol");
    name->setStyleSheet("color: #7FFF00; background-color: #1E2A3A; font-size: 24px; font-weight: bold;");
    auto* categ = b_.label(surface, w.LabCateg, QRect(424, 80, 177, 25));
    categ->setObjectName("LabCateg");
    categ->setToolTip("La catégorie est à définir dans les paramètres si elle est indéfinie");
    categ->setStyleSheet("color: white; background-color: #2F4F4F; font-size: 14px; font-weight: bold;");
    auto* run = b_.button(surface, w.BtCalC, QRect(424, 123, 177, 33), [this] { app.start(); });
    run->setObjectName("BtCalC");
    run->setStyleSheet("QPushButton { background-color: #006400; color: white; font-size: 15pt; font-weight: bold; }");
    // One button: it resumes when the run is paused and pauses it otherwise.
    auto* pause = b_.button(surface, w.SpBtPauseRes, QRect(422, 176, 177, 28), [this] { app.sim.phase == RunPhase::Paused ? app.resume() : app.pause(); });
    pause->setObjectName("SpBtPauseRes");
    pause->setIconSize(QSize(81, 28));
    b_.add([pause, &w] {
        const int i = w.GlyphResPause.imageIndex;
        // Stores index+1: a property never set reads 0, which no index matches, so the first
        // refresh sets the icon, index 0 included.
        if (pause->property("glyph").toInt() != i + 1) {
            pause->setProperty("glyph", i + 1);
            pause->setIcon(iconOf(pictures::PauseResGlyph(i)));
        }
    });
    auto* haul = b_.button(surface, w.BtBestHaul, QRect(422, 230, 177, 36), [this] { app.closeHauled(); });
    haul->setObjectName("BtBestHaul");
    // The size in the font, not in the style that follows the colour: the
    // window's scale changes the one, the colour the other.
    QFont haulFont = haul->font();
    haulFont.setPointSizeF(9);
    haul->setFont(haulFont);
    b_.add([haul, &w] {
        // A colour of 0 means none, and a fixed default is used.
        const QColor c = w.BtBestHaul.color ? ToQColor(w.BtBestHaul.color) : QColor(0xFF, 0xA0, 0x7A);
        const QString style = QString("QPushButton { background-color: %1; border-radius: 14px;"
                                      " font-weight: bold; border: 1px solid #8B4513; }"
                                      " QPushButton:disabled { color: #707070; }")
                                  .arg(c.name());
        if (haul->styleSheet() != style) haul->setStyleSheet(style);
    });
    auto* am = b_.edit(surface, w.EdAM, QRect(424, 283, 177, 25), Qt::AlignCenter, true);
    am->setObjectName("EdAM");
    b_.add([am, &w] {
        // The same fallback applies when the tack's background is 0.
        const QColor c = w.EdAM.background ? ToQColor(w.EdAM.background) : QColor(0xF0, 0xFF, 0xFF);
        // The tack's colour stays; the text takes whichever of white or black reads on it.
        const QString style =
            QString("background-color: %1; color: %2; font-weight: bold;").arg(c.name(), ReadableTextOn(c).name());
        if (am->styleSheet() != style) am->setStyleSheet(style);
    });

    auto* route = group(surface, "Route sur le fond", QRect(423, 326, 177, 145), kBlueViolet);
    route->setObjectName("GroupBoxRoute");
    b_.text(route, "COG", QRect(8, 24, 40, 26), kBlueViolet);
    b_.edit(route, w.EdCOG, QRect(50, 24, 80, 26), Qt::AlignCenter, true)->setObjectName("EdCOG");
    b_.text(route, "°", QRect(134, 24, 20, 26), kBlueViolet);
    b_.text(route, "SOG", QRect(8, 56, 40, 26), kBlueViolet);
    b_.edit(route, w.EdSOG, QRect(50, 56, 80, 26), Qt::AlignCenter, true)->setObjectName("EdSOG");
    b_.text(route, "nds", QRect(134, 56, 30, 26), kBlueViolet);
    b_.text(route, "Dérive :  Vent + Courant", QRect(8, 86, 165, 20), kBlueViolet);
    b_.edit(route, w.EdDeriv, QRect(8, 108, 60, 26), Qt::AlignCenter, true)->setObjectName("EdDeriv");
    b_.label(route, w.LDeriv, QRect(70, 108, 100, 26), Qt::AlignLeft | Qt::AlignVCenter)->setStyleSheet(kBlueViolet);

    auto* dist = group(surface, "Distances au waypoint", QRect(424, 479, 177, 185), kBold);
    dist->setObjectName("GrBdistwp");
    struct Row {
        const char* label;
        TextField* f;
        const char* unit;
        const char* name;
    } rows[] = {{"Orthodromie", &w.LabEddistortho, "MN", "LabEddistortho"},
                {"Loxodromie", &w.LabEdDistLoxo, "MN", "LabEdDistLoxo"},
                {"WCV", &w.LbEdWCV, "nds", "LbEdWCV"},
                {"ETE", &w.LbEDETE, "", "LbEDETE"}};
    for (int i = 0; i < 4; ++i) {
        b_.text(dist, rows[i].label, QRect(8, 22 + 40 * i, 160, 16), kBold);
        b_.edit(dist, *rows[i].f, QRect(8, 38 + 40 * i, 120, 22), Qt::AlignRight | Qt::AlignVCenter, true)
            ->setObjectName(rows[i].name);
        b_.text(dist, rows[i].unit, QRect(132, 38 + 40 * i, 40, 22), kBold);
    }

    // The blue panel behind the strip; the strip covers its bottom, from 744 to 777.
    auto* rect = new QLabel(surface);
    rect->setObjectName("Rectangle1");
    rect->setGeometry(424, 672, 177, 105);
    rect->setStyleSheet("background-color: #00BFFF;");
    auto* strip = new QLabel(surface);
    strip->setObjectName("ImageVoilierProf");
    strip->setGeometry(424, 744, 177, 33);
    strip->setPixmap(QPixmap::fromImage(pictures::SailboatStrip()));
    strip->setScaledContents(true); // follows the window's scale
    // Painted from the run's state; refresh() asks it to repaint when the state's repaint count
    // changes.
    sounder = new SounderWidget(app.sim.st, surface);
    sounder->setObjectName("ImageProf");
    sounder->setGeometry(424, 776, 175, 129);

}

void MainWindow::buildCompass() {
    MainPanel& w = app.sim.win;
    Run& sim = app.sim;
    auto* layout = new QWidget(surface);
    layout->setObjectName("LayoutCompass");
    layout->setGeometry(629, 0, 542, 610);
    // The rose model is set up before the widget that draws it.
    InitCompass(rose);
    compass = new CompassWidget(rose, layout);
    compass->setObjectName("FMXCompass1");
    compass->setGeometry(2, 16, 540, 574);
    // The slice of the background under the rose at design scale (629+2, 0+16); setLayoutScale
    // replaces it at other scales.
    compass->setBackdrop(pictures::Background().copy(QRect(629 + 2, 0 + 16, 540, 574)));
    QFont f = compass->font();
    f.setBold(true);
    compass->setFont(f);

    auto* tack = b_.button(compass, w.SBtVire, QRect(-4 + 4, 15, 81, 33), [this] { app.tack(); });
    tack->setObjectName("SBtVire");
    auto* gybe = b_.button(compass, w.SBtEmp, QRect(450, 15, 81, 33), [this] { app.gybe(); });
    gybe->setObjectName("SBtEmp");
    auto* modCap = b_.edit(compass, w.EdModCap, QRect(140, 400, 250, 33), Qt::AlignCenter, true);
    modCap->setObjectName("EdModCap");
    modCap->setStyleSheet("color: white; background-color: #00008B; font-weight: bold;");
    auto glyphButton = [this](QWidget* parent, Button& b, QRect r, std::function<void()> click, const Glyph& g,
                              QImage (*draw)(int), const char* name) {
        auto* p = b_.button(parent, b, r, std::move(click));
        p->setObjectName(name);
        p->setIconSize(QSize(57, 41));
        p->setFlat(true);
        // The same index+1 test as the pause button.
        b_.add([p, &g, draw] {
            if (p->property("glyph").toInt() != g.imageIndex + 1) {
                p->setProperty("glyph", g.imageIndex + 1);
                p->setIcon(iconOf(draw(g.imageIndex)));
            }
        });
    };
    glyphButton(compass, w.SpBTAUTO, QRect(8, 514, 57, 41), [this] { app.setMode(HelmMode::Auto); }, w.Glyph_AUTO,
                &pictures::AutoGlyph, "SpBTAUTO");
    glyphButton(compass, w.SpBtStdBY, QRect(474, 513, 57, 41), [this] { app.setMode(HelmMode::Standby); }, w.Glyph_STDBY,
                &pictures::StdbyGlyph, "SpBtStdBY");
    // NAV (the plotter steers) and ROUTE (the skipper sails the route): green
    // while each is the helm's mode. Above STDBY, in the corner the rose leaves
    // clear (the heading read-out has the other).
    auto modeButton = [this](Button& b, QRect r, HelmMode mode, const Glyph& g, const char* name,
                                      const char* tip) {
        auto* p = b_.button(compass, b, r, [this, mode] { app.setMode(mode); });
        p->setObjectName(name);
        p->setToolTip(tip);
        b_.add([p, &g] {
            // A mode is active while its glyph shows image 0.
            const bool active = g.imageIndex == 0;
            // The validity test styles each button at the first refresh, whichever state it is in.
            if (p->property("active").toBool() != active || !p->property("active").isValid()) {
                p->setProperty("active", active);
                p->setStyleSheet(active ? "background-color: #2E8B57; color: white; font-weight: bold;" : "");
            }
        });
    };
    modeButton(w.SpBtNAV, QRect(474, 476, 57, 33), HelmMode::Nav, w.Glyph_NAV, "SpBtNAV",
               "Le pilote suit le cap envoyé par le traceur (APB, RMB) sur le réseau ou le port série");
    modeButton(w.SpBtROUTE, QRect(474, 440, 57, 33), HelmMode::Route, w.Glyph_ROUTE, "SpBtROUTE",
               "Le skipper suit la route chargée : au près, au portant, virements et empannages compris");
    // One status line under the rose: the skipper's board in route mode, what
    // came from the plotter otherwise.
    b_.label(layout, w.LabNav, QRect(8, 592, 530, 18), Qt::AlignLeft | Qt::AlignVCenter)->setObjectName("LabNav");
    // LabRoute shares LabNav's place; its visibility is read from the panel here, once.
    auto* routeLine = b_.label(layout, w.LabRoute, QRect(8, 592, 530, 18), Qt::AlignLeft | Qt::AlignVCenter);
    routeLine->setObjectName("LabRoute");
    routeLine->setVisible(w.LabRoute.visible);
    // The faults active, on the right of the same line, in red; in full in
    // its tooltip.
    faultsLine_ = new QLabel(layout);
    faultsLine_->setObjectName("LabPannes");
    // Spans x 238 to 538, to the right of the status lines once refreshFaults narrows them to 228.
    faultsLine_->setGeometry(238, 592, 300, 18);
    faultsLine_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    faultsLine_->setStyleSheet("color: #B22222; font-weight: bold;");
    faultsLine_->hide();
    // The R buttons pass positive steps and the L buttons negative ones, 10 and 1 each way.
    b_.button(compass, w.SpBt10R, QRect(73, 522, 41, 33), [this] { app.turnBy(10); })->setObjectName("SpBt10R");
    b_.button(compass, w.SpBtR, QRect(122, 522, 41, 33), [this] { app.turnBy(1); })->setObjectName("SpBtR");
    b_.button(compass, w.SpBtL, QRect(376, 522, 41, 33), [this] { app.turnBy(-1); })->setObjectName("SpBtL");
    b_.button(compass, w.SpBT10L, QRect(425, 522, 41, 33), [this] { app.turnBy(-10); })->setObjectName("SpBT10L");
    auto* bar = new QSlider(Qt::Horizontal, compass);
    bar->setObjectName("TrackBarre");
    bar->setGeometry(114, 560, 313, 14);
    // From 0 to 30, starting in the middle at 15.
    bar->setRange(0, 30);
    bar->setValue(15);
    // Moves go to the panel; the refresher below puts the panel's value back with signals blocked
    // and follows its enabled flag.
    connect(bar, &QSlider::valueChanged, this, [&w](int v) { w.TrackBarre.value = v; });
    b_.add([bar, &w] {
        if (bar->value() != int(w.TrackBarre.value)) {
            const QSignalBlocker block(bar);
            bar->setValue(int(w.TrackBarre.value));
        }
        bar->setEnabled(w.TrackBarre.enabled);
    });
    auto* zero = new QPushButton("0", layout);
    zero->setObjectName("zerolabarre");
    zero->setGeometry(432, 574, 17, 17);
    zero->setToolTip("Ramène la barre à zéro en mode STDBY");
    connect(zero, &QPushButton::clicked, this, [&sim] { sim.centreTiller(); });
    // The heading read-out sits in the corner left clear by the rose, above
    // the autopilot, where it hides no bearing.
    auto* cap = b_.edit(layout, w.EdCAP, QRect(6, 494, 66, 30), Qt::AlignCenter, true);
    cap->setObjectName("EdCAP");
    cap->setStyleSheet("color: #3B6E70; background-color: white; font-size: 18px; font-weight: bold;"); // deep cadet blue
}

void MainWindow::buildTransmission() {
    SerialPanel& serial = this->serial;
    NetworkPanel& net = network;
    transmiss_ = new QWidget(surface);
    transmiss_->setObjectName("LayoutTransmiss");
    transmiss_->setGeometry(629, 630, 571, 293);
    // Filled, so that when it is enlarged and raised over the rose it hides what lies below.
    transmiss_->setAutoFillBackground(true);
    b_.text(transmiss_, "TRANSMISSION NMEA 0183", QRect(8, 0, 400, 22), kBold + "color: #000080;")
        ->setObjectName("LabTransmit");
    b_.text(transmiss_, "FILAIRE", QRect(8, 26, 60, 24), kBold);
    auto* sw = new QCheckBox(transmiss_);
    sw->setObjectName("SwActivNMEA_com");
    sw->setGeometry(70, 28, 24, 20);
    sw->setToolTip("Sélectionner un COM au préalable");
    // Only a user's click changes the switch: the refresher's setChecked does not emit clicked.
    connect(sw, &QCheckBox::clicked, this, [&serial](bool on) { serial.setSwitch(on); });
    b_.add([sw, &serial] {
        sw->setEnabled(serial.SwActivNMEA_com.enabled);
        if (sw->isChecked() != serial.SwActivNMEA_comOn) sw->setChecked(serial.SwActivNMEA_comOn);
    });
    b_.text(transmiss_, "COM", QRect(100, 26, 34, 24), kBold);
    auto* com = new ComList(transmiss_, serial);
    com->setObjectName("CBCom");
    com->setGeometry(136, 26, 150, 24);
    com->setToolTip("Choisir un COM de la liste, ou taper le chemin du port (/dev/ttyUSB0, un pty) puis Entrée");
    // A device the list does not show (a pty, an adapter named by the user)
    // is typed in: Entrée opens it under a free COM number.
    com->setEditable(true);
    // Typed text is never added as an item; Entrée is handled below.
    com->setInsertPolicy(QComboBox::NoInsert);
    com->lineEdit()->setPlaceholderText("COM ou /dev/…");
    com->showItems();
    // No choice is shown until the refresher copies serial.CBCom.
    com->setCurrentIndex(-1);
    connect(com, qOverload<int>(&QComboBox::activated), this, [&serial](int i) { serial.selectCom(i); });
    connect(com->lineEdit(), &QLineEdit::returnPressed, this, [this, com, &serial] {
        const QString typed = com->currentText().trimmed();
        // Text that matches an item exactly acts as choosing it; a path starting with / opens that
        // device and relabels the list; anything else non-empty is refused with a message; empty
        // text does nothing.
        if (const int i = com->findText(typed); i >= 0) {
            serial.selectCom(i);
        } else if (typed.startsWith('/')) {
            serial.selectDevice(typed.toStdString());
            com->showItems();
        } else if (!typed.isEmpty()) {
            prompts.showMessage("« " + typed.toStdString() + " » n'est ni un COM de la liste ni un chemin de "
                                "périphérique (/dev/…).");
        }
        refresh();
    });
    b_.add([com, &serial] {
        // Left alone while the user is typing in the entry.
        if (com->currentIndex() != serial.CBCom && !com->lineEdit()->hasFocus()) {
            const QSignalBlocker block(com);
            com->setCurrentIndex(serial.CBCom);
            com->lineEdit()->setCursorPosition(0); // "COM2 (…": the number first
        }
    });
    b_.button(transmiss_, "RAZ", QRect(292, 26, 50, 24), [&serial] { serial.reset(); })->setObjectName("RAZCom");
    b_.text(transmiss_, "Vit", QRect(350, 26, 26, 24), kBold);
    auto* bauds = new QComboBox(transmiss_);
    bauds->setObjectName("CBbauds");
    bauds->setGeometry(378, 26, 90, 24);
    for (const char* r : kSerialRateTexts) bauds->addItem(r);
    // Only the index is stored; the refresher keeps the box and its enabled state in step.
    connect(bauds, qOverload<int>(&QComboBox::activated), this, [&serial](int i) { serial.CBbauds = i; });
    b_.add([bauds, &serial] {
        if (bauds->currentIndex() != serial.CBbauds) {
            const QSignalBlocker block(bauds);
            bauds->setCurrentIndex(serial.CBbauds);
        }
        bauds->setEnabled(serial.CBbaudsEnabled);
    });
    b_.text(transmiss_, "bds ", QRect(472, 26, 40, 24), kBold);

    b_.text(transmiss_, "WIFI", QRect(8, 56, 60, 24), kBold);
    auto* wifi = new QCheckBox(transmiss_);
    wifi->setObjectName("SwWIFI");
    wifi->setGeometry(70, 58, 24, 20);
    wifi->setToolTip("Mettre en pause avant d'accéder aux paramètres");
    // The switch's only effect here is wifiSwitch_, which enables PARAMETRES WIFI.
    connect(wifi, &QCheckBox::clicked, this, [this](bool on) { wifiSwitch_ = on; });
    b_.add([wifi, this] { wifi->setEnabled(app.sim.win.SwWIFI.enabled); });
    auto* param = b_.button(transmiss_, "PARAMETRES WIFI", QRect(100, 56, 160, 26), [this] { BtParamWIFIClick(); });
    param->setObjectName("BtParamWIFI");
    param->setToolTip("Adresse, port et protocole ; pris en compte par « LANCER LE SERVEUR »");
    b_.add([param, this] { param->setEnabled(wifiSwitch_); });
    b_.text(transmiss_, "Stat", QRect(266, 56, 30, 26), kBold);
    b_.edit(transmiss_, net.EdConnex, QRect(296, 56, 222, 26), Qt::AlignCenter, true)->setObjectName("EdConnex");
    // The wired line's status under the two lines: open, closed, refused sentences, lost.
    auto* mouch = b_.edit(transmiss_, app.sim.win.EdMouch, QRect(8, 86, 555, 22), Qt::AlignLeft | Qt::AlignVCenter, true);
    mouch->setObjectName("EdMouch");
    mouch->setStyleSheet("font-weight: bold; color: #000080;");
    auto* zoom = b_.button(transmiss_, "+", QRect(520, 26, 40, 40), [this] { toggleMonitorZoom(); });
    zoom->setObjectName("SpBtZoomNMEA");
    zoom->setToolTip("Dérouler la liste des messages sur la page");
    zoom->setStyleSheet("font-size: 18pt; font-weight: bold;");
    b_.add([zoom, this] { zoom->setText(monitorZoomed_ ? "-" : "+"); });
    monitor = new QPlainTextEdit(transmiss_);
    monitor->setObjectName("MemoNMEA");
    monitor->setReadOnly(true);
    // The widget drops its oldest lines past the model's own limit.
    monitor->setMaximumBlockCount(int(MonitorModel::kMaxLines));
    // From kMonitorTop down to 283: 171 px high.
    monitor->setGeometry(8, kMonitorTop, 555, 283 - kMonitorTop);
    monitor->setStyleSheet("color: #00008B; font-weight: bold;");
    // Long lines (a GSV, a serial error) scroll sideways rather than being cut.
    monitor->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // No vertical bar at the small size; toggleMonitorZoom shows it when enlarged.
    monitor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    monitor->setLineWrapMode(QPlainTextEdit::NoWrap);
}

void MainWindow::buildRight() {
    auto* diapo = new QLabel(surface);
    diapo->setObjectName("ImgDiapo");
    diapo->setGeometry(1193, 16, 400, 547);
    diapo->setStyleSheet("background-color: #0000FF;");
    diapo->setAlignment(Qt::AlignCenter);
    b_.text(surface, "Diaporama", QRect(1306, 571, 76, 22));
    auto* sw = new QCheckBox(surface);
    sw->setObjectName("SwitchDiapos");
    sw->setGeometry(1384, 571, 22, 22);
    // The check box drives the slideshow; the refresher reads switchOn back.
    connect(sw, &QCheckBox::clicked, this, [this](bool on) { slideshow->SwitchDiaposSwitch(on); });
    b_.add([this, sw] {
        if (slideshow && sw->isChecked() != slideshow->switchOn) sw->setChecked(slideshow->switchOn);
    });
    // The AIS targets, nearest first, in the slideshow's place while there are any.
    trafficList = new TrafficList(surface);
    // Same rectangle as the slideshow; refreshTraffic shows it and raises it over the slideshow.
    trafficList->setGeometry(diapo->geometry());
    trafficList->hide();
    auto* legendBox = new QWidget(surface);
    legendBox->setObjectName("LayoutLégende");
    legendBox->setGeometry(1216, 629, 377, 292);
    b_.text(legendBox, "Légende", QRect(0, 0, 377, 22), kBold + "font-size: 14px;", Qt::AlignCenter);
    auto* legend = new LegendWidget(legendBox);
    legend->setObjectName("ImageControl1");
    legend->setGeometry(0, 26, 377, 266);
}

void MainWindow::buildMenu() {
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu("Fichier");
    file->addAction("Enregistrer NMEA brut", this, [this] {
        // Both lists are saved from the session's own copies, not from the widget.
        SaveMonitorList(app.nmea.MemoNMEAbrut, prompts, app.folders.documentsDir);
    })->setObjectName("MenuSvraw");
    file->addAction("Enregistrer NMEA horodaté", this, [this] {
        SaveMonitorList(app.nmea.MemoNMEAHMS, prompts, app.folders.documentsDir);
    })->setObjectName("MenuSvTimst");
    QMenu* cfg = bar->addMenu("Configuration");
    QAction* open = cfg->addAction("Ouvrir", this, [this] {
        app.config.openConfiguration();
        refresh();
        // "Pannes" left open shows the faults of the file just read.
        if (faultsDialog->isVisible()) faultsDialog->refresh();
    });
    open->setObjectName("MenuOpenCFG");
    cfg->addAction("Enregistrer", this, [this] { app.config.saveConfiguration(); })->setObjectName("MenuSaveCFG");
    QAction* automatic = cfg->addAction("Automatique");
    automatic->setObjectName("Automatique1");
    automatic->setCheckable(true);
    // The refresher below syncs the check with a blocker, so only a user's toggle calls
    // SetAutomatique.
    connect(automatic, &QAction::toggled, this, [this](bool on) { app.config.SetAutomatique(on); });
    // Routes: a GPX file from a plotter, then its waypoints one after the other.
    QMenu* route = bar->addMenu("Route");
    route->setObjectName("MenuRoute");
    route->addAction("Charger une route (GPX)…", this, [this] {
        app.chooseRouteFile();
        refresh();
    })->setObjectName("MenuLoadRoute");
    QAction* next = route->addAction("Waypoint suivant", this, [this] {
        app.nextWaypoint();
        refresh();
    });
    next->setObjectName("MenuNextWaypoint");
    QAction* previous = route->addAction("Waypoint précédent", this, [this] {
        app.previousWaypoint();
        refresh();
    });
    previous->setObjectName("MenuPreviousWaypoint");
    // Next and previous follow the route's position at each refresh.
    b_.add([this, next, previous] {
        const Run& sim = app.sim;
        next->setEnabled(sim.route.hasNext());
        previous->setEnabled(sim.route.hasPrevious());
    });
    QAction* param = bar->addAction("Paramètres", this, [this] {
        paramDialog->refresh();
        paramDialog->show();
        paramDialog->raise();
    });
    param->setObjectName("MenuParam");
    bar->addAction("Trafic", this, [this] {
        trafficDialog->refresh();
        trafficDialog->show();
        trafficDialog->raise();
    })->setObjectName("MenuTrafic");
    bar->addAction("Pannes", this, [this] {
        faultsDialog->refresh();
        faultsDialog->show();
        faultsDialog->raise();
    })->setObjectName("MenuPannes");
    bar->addAction("Polaire", this, [this] {
        polarView->show();
        polarView->raise();
    })->setObjectName("MenuPolaire");
    bar->addAction("WiFi", this, [this] {
        if (openHelp) openHelp("VTN_ConnexWifi_p1.html");
    })->setObjectName("AideWifi");
    QMenu* help = bar->addMenu("Aide");
    help->addAction("Aide par rubrique", this, [this] {
        if (openHelp) openHelp("VTN_Aide par rubrique.html");
    })->setObjectName("parRubrique");
    help->addAction("Généralités", this, [this] {
        if (openHelp) openHelp("VTN_generalites.html");
    })->setObjectName("MenuGENERALITES");
    // The pairs live only for this loop; each action keeps its own QString copy of its page.
    for (const auto& [title, page] : {std::pair{"Routes et mode ROUTE", "VTN_Routes.html"},
                                      std::pair{"NAV : pilotage par un traceur", "VTN_NAV.html"},
                                      std::pair{"Trafic AIS", "VTN_Trafic.html"}})
        help->addAction(title, this, [this, page = QString(page)] {
            if (openHelp) openHelp(page);
        });
    bar->addAction("A Propos", this, [this] {
        if (showAbout) showAbout();
    })->setObjectName("About");
    bar->addAction("Quitter", this, [this] { app.quit(); })->setObjectName("MenuQuit");
    b_.add([this, open, param, automatic] {
        // Open and Paramètres follow the panel's enabled flags.
        open->setEnabled(app.sim.win.MenuOpenCFG.enabled);
        param->setEnabled(app.sim.win.MenuParam.enabled);
        if (automatic->isChecked() != app.config.Automatique) {
            const QSignalBlocker block(automatic);
            automatic->setChecked(app.config.Automatique);
        }
    });
}

// The dialog opens at any time, before the first SIMULER too: what it
// changes takes effect with "LANCER LE SERVEUR", never behind the user's back.
void MainWindow::BtParamWIFIClick() {
    wifiDialog->refresh();
    wifiDialog->show();
    wifiDialog->raise();
}

void MainWindow::toggleMonitorZoom() {
    monitorZoomed_ = !monitorZoomed_;
    const bool big = monitorZoomed_;
    // Enlarged, the panel runs from y 10 to the surface's bottom, over the compass column.
    const QRect panel = big ? QRect(629, 10, 580, kSurface.height() - 10) : QRect(629, 630, 574, 273);
    // Through the scaler, so the enlarged or normal place is the design and follows the window's
    // scale.
    scaler_->place(transmiss_, panel);
    if (big) transmiss_->raise();
    scaler_->place(monitor, QRect(8, kMonitorTop, big ? 580 - 16 : 555, panel.height() - kMonitorTop));
    monitor->setVerticalScrollBarPolicy(big ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // The rose and the controls drawn over it are hidden while the list covers them.
    for (const char* name : {"EdCAP", "SBtVire", "SBtEmp", "FMXCompass1"})
        if (auto* wdg = surface->findChild<QWidget*>(name)) wdg->setVisible(!big);
    if (!big) monitor->raise();
}

void MainWindow::refreshMonitor() {
    const MonitorModel& m = app.nmea.MemoNMEA;
    // The model counts its clears: a new count empties the widget and sets the baseline to
    // appended less the lines held, so all of those lines are shown again; with 1000 appended and
    // 200 held, the baseline is 800.
    if (m.clears != monitorClears_) {
        monitor->clear();
        monitorClears_ = m.clears;
        monitorAppended_ = m.appended - m.lines.size();
    }
    const std::uint64_t fresh = m.appended - monitorAppended_;
    if (fresh == 0) return;
    // With more new lines than the model holds, the list starts from its first line: 5 new of 200
    // held start at 195, and 300 new start at 0.
    const std::size_t from = fresh >= m.lines.size() ? 0 : m.lines.size() - std::size_t(fresh);
    QStringList lines;
    for (std::size_t i = from; i < m.lines.size(); ++i) lines << QString::fromStdString(m.lines[i]);
    monitor->appendPlainText(lines.join('\n'));
    monitorAppended_ = m.appended;
    // Scrolled to the end only while the run goes, so a reader of a paused list is not moved.
    if (app.sim.phase == RunPhase::Running) monitor->verticalScrollBar()->setValue(monitor->verticalScrollBar()->maximum());
}

// The rose draws the state at the end of the last tick; before the first
// tick of the first run it shows the rose alone.
void MainWindow::followRose() {
    // Until a tick has run, the rose's model stays as InitCompass left it.
    if (app.sim.st.tickCount > 0) UpdateCompass(rose, app.sim.st);
    // The boat picture, the heading and the targets are passed at every call, ticked or not.
    compass->setBoat(boat_, app.sim.st.headingTrue);
    compass->setTargets(app.ais.Marks());
    compass->updateRose();
}

void MainWindow::refreshTraffic() {
    const bool any = !app.ais.traffic.targets.empty();
    // Shown or hidden only when the presence of targets changes, and raised over the slideshow
    // when shown.
    if (trafficList->isVisible() != any) {
        trafficList->setVisible(any);
        if (any) trafficList->raise();
    }
    if (any) trafficList->showRows(app.ais.Rows());
    if (trafficDialog->isVisible()) trafficDialog->refresh();
}

void MainWindow::refresh() {
    const QString title = QString::fromStdString(app.sim.win.caption);
    // The title is set only when it changes.
    if (windowTitle() != title) setWindowTitle(title);
    b_.refresh();
    refreshMonitor();
    followRose();
    // The sounder changes once a second (and when the ping ends).
    if (sounder->property("repaints").toInt() != app.sim.st.sounderRepaints) {
        sounder->setProperty("repaints", app.sim.st.sounderRepaints);
        sounder->update();
    }
    // Open dialogs follow too; a closed one is refreshed by the action that opens it.
    if (paramDialog->isVisible()) paramDialog->refresh();
    if (nmeaDialog->isVisible()) nmeaDialog->refresh();
    if (wifiDialog->isVisible()) wifiDialog->refresh();
    if (polarView->isVisible()) polarView->refresh();
    refreshTraffic();
    refreshFaults();
}

void MainWindow::refreshFaults() {
    const std::string status = FaultsStatus(app, true);
    // Nothing is redone while the full status text stays the same.
    if (status == faultsShown_) return;
    faultsShown_ = status;
    // Many faults at once do not fit: the line ends with "…" and the
    // tooltip says them all.
    faultsLine_->ensurePolished();
    faultsLine_->setText(faultsLine_->fontMetrics().elidedText(QString::fromStdString(FaultsStatus(app)),
                                                                Qt::ElideRight, faultsLine_->width()));
    faultsLine_->setToolTip(QString::fromStdString(status));
    faultsLine_->setVisible(!status.empty());
    // The plotter's or the skipper's line gives the faults the right part of
    // the line while there are some.
    for (const char* name : {"LabNav", "LabRoute"})
        if (auto* line = findChild<QLabel*>(name))
            scaler_->place(line, QRect(8, 592, status.empty() ? 530 : 228, 18));
    // Each instrument's read-outs marked while it is faulty, the fault said in
    // their tooltip. The waypoint's range, bearing, closing speed and time to
    // go are worked out from the position: the receiver's fault marks them too.
    // The sounder's picture carries two marks: the depth (its frame) and the
    // water temperature it writes in its corner.
    struct Mark {
        Instrument instrument;
        const char* name;
        const char* property;
    };
    const Mark marks[] = {{Instrument::Gnss, "EdSOG", "panne"},
                          {Instrument::Gnss, "EdCOG", "panne"},
                          {Instrument::Gnss, "EdLATDeg", "panne"},
                          {Instrument::Gnss, "EdLATMin", "panne"},
                          {Instrument::Gnss, "EdLGDEG", "panne"},
                          {Instrument::Gnss, "EdLGMin", "panne"},
                          {Instrument::Gnss, "EdDTW", "panne"},
                          {Instrument::Gnss, "EdBTW", "panne"},
                          {Instrument::Gnss, "LabEddistortho", "panne"},
                          {Instrument::Gnss, "LabEdDistLoxo", "panne"},
                          {Instrument::Gnss, "LbEdWCV", "panne"},
                          {Instrument::Gnss, "LbEDETE", "panne"},
                          {Instrument::Depth, "ImageProf", "panne"},
                          {Instrument::WaterTemperature, "ImageProf", "panneTemperature"},
                          {Instrument::Wind, "EdAWS", "panne"},
                          {Instrument::Wind, "EdAWD", "panne"},
                          {Instrument::Wind, "EdAWA", "panne"},
                          {Instrument::SpeedLog, "EdBSP", "panne"},
                          {Instrument::Compass, "Ed2HDGT", "panne"},
                          {Instrument::Compass, "EdHDM", "panne"},
                          {Instrument::Compass, "EdCAP", "panne"}};
    // One list per widget: ImageProf gathers its depth and temperature faults into one tooltip.
    std::map<QWidget*, QStringList> tips;
    for (const Mark& m : marks) {
        auto* widget = findChild<QWidget*>(m.name);
        if (!widget) continue;
        const Fault& f = app.sim.faults.fault(m.instrument);
        const bool faulty = f.kind != FaultKind::None;
        // Made even when there is no fault, so a widget without one has its tooltip emptied.
        QStringList& tip = tips[widget];
        if (faulty) tip << QString::fromStdString(FaultText(m.instrument, f));
        // Only the marking is skipped when unchanged; the tooltip line is already gathered.
        if (widget->property(m.property).toBool() == faulty) continue;
        widget->setProperty(m.property, faulty);
        // Line edits carry the mark in their style sheet; other widgets read the property when
        // they paint.
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            // Kept beside the colours the window gives the field.
            QString sheet = edit->styleSheet();
            // Removed and then added, so the frame is never doubled and the rest of the sheet
            // stays.
            sheet.remove(kFaultFrame);
            edit->setStyleSheet(faulty ? sheet + kFaultFrame : sheet);
        } else {
            widget->update(); // a picture paints its own mark
        }
    }
    for (const auto& [widget, tip] : tips) widget->setToolTip(tip.join("\n"));
}

void LegendWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Drawn in the design's pixels, through the window's zoom.
    const QVariant z = property("zoom");
    // Painted in design pixels under the zoom, when one has been set.
    if (z.isValid()) p.scale(z.toDouble(), z.toDouble());
    p.setRenderHint(QPainter::Antialiasing);
    const double zoom = z.isValid() ? z.toDouble() : 1.0;
    // Width and height divided by the zoom give the design extent: 283 px at 0.75 is about 377.
    p.fillRect(QRectF(0, 0, width() / zoom, height() / zoom), QColor(0xFF, 0xFF, 0xF0));
    struct Item {
        const char* text;
        void (CompassModel::*set)(const TArrow&);
    } items[] = {{"Vent réel", &CompassModel::setArrowTrueWind},
                 {"Vent apparent", &CompassModel::setArrowApparWind},
                 {"Vent surface (avec courant)", &CompassModel::setArrowSurfaceWind},
                 {"Vitesse et route surface", &CompassModel::setArrowBoatSpeed},
                 {"Cap vrai", &CompassModel::setArrowHeading},
                 {"Vent dû à la vitesse surface", &CompassModel::setArrowBoatVelocityWind},
                 {"Courant", &CompassModel::setArrowCurrent},
                 {"Route et vitesse fond", &CompassModel::setArrowCOGSOG},
                 {"Vent dû à la vitesse fond", &CompassModel::setArrowGVW},
                 {"Direction du waypoint", &CompassModel::setArrowDirWP}};
    // A fresh model: each setter styles the sample arrow as that kind of arrow on the rose, and
    // the styled copy is read back.
    CompassModel m;
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    for (int i = 0; i < 10; ++i) {
        // Rows lie 25 px apart from y 14, so the tenth is at 239.
        const double y = 14 + 25 * i;
        TArrow a;
        a.Org = {20, float(y)};
        a.Ext = {120, float(y)};
        a.Angle = 0;
        a.Len = 100;
        a.Epaiss = 1.5f; // the current's width follows its speed on the rose
        (m.*items[i].set)(a);
        // Index 0 keeps ArrowTrueWind; the switch picks the matching arrow for each of the others.
        TArrow drawn = i == 0 || i == 1 || i == 2 ? m.ArrowTrueWind : m.ArrowBoatSpeed;
        switch (i) {
        case 1: drawn = m.ArrowApparWind; break;
        case 2: drawn = m.ArrowSurfaceWind; break;
        case 3: drawn = m.ArrowBoatSpeed; break;
        case 4: drawn = m.ArrowHeading; break;
        case 5: drawn = m.ArrowBoatVelocityWind; break;
        case 6: drawn = m.ArrowCurrent; break;
        case 7: drawn = m.ArrowCOGSOG; break;
        case 8: drawn = m.ArrowGVW; break;
        case 9: drawn = m.ArrowDirWP; break;
        default: break;
        }
        CompassWidget::DrawArrow(p, drawn, QPointF(-1000, -1000));
        p.setPen(Qt::black);
        p.drawText(QRectF(135, y - 10, 240, 20), Qt::AlignLeft | Qt::AlignVCenter, items[i].text);
    }
}

} // namespace veltrim
