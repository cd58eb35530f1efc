// The main window: conditions on the left, computed values, the centre
// column, the compass rose with the helm, the NMEA transmission panel, the
// slideshow and the legend, on a 1600 x 940 surface that scrolls.
#pragma once

#include "session/network_panel.hpp"
#include "session/serial_panel.hpp"
#include "session/session.hpp"
#include "ui/about_box.hpp"
#include "ui/bindings.hpp"
#include "ui/help_view.hpp"
#include "ui/layout_scaler.hpp"
#include "ui/polar_view.hpp"
#include "ui/slideshow.hpp"
#include "ui/compass_widget.hpp"
#include "ui/dialogs.hpp"
#include "ui/sounder_widget.hpp"
#include "ui/traffic_view.hpp"
#include "ui/faults_dialog.hpp"

#include <QComboBox>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

namespace veltrim {

class MainWindow : public QMainWindow {
public:
    MainWindow(Session& app, SerialPanel& serial, NetworkPanel& network, UserPrompts& prompts);
    ~MainWindow() override;

    // The surface's fixed layout; the window scales it whole, proportions kept.
    static constexpr QSize kSurface{1600, 940};
    // Centred on its screen, as large as the screen allows.
    void placeOnScreen();
    double layoutScale() const;

    // Copies the models into the widgets; runs every 50 ms.
    void refresh();

    Session& app;
    SerialPanel& serial;
    NetworkPanel& network;
    UserPrompts& prompts;
    QWidget* surface = nullptr;
    CompassModel rose; // what the rose draws
    CompassWidget* compass = nullptr;
    SounderWidget* sounder = nullptr;
    QPlainTextEdit* monitor = nullptr;
    ParamDialog* paramDialog = nullptr;
    PolarWindow* polarWindow = nullptr;
    NmeaDialog* nmeaDialog = nullptr;
    WifiDialog* wifiDialog = nullptr;
    TrafficDialog* trafficDialog = nullptr; // "Trafic"
    PolarView* polarView = nullptr;         // "Polaire": the polar drawn
    FaultsDialog* faultsDialog = nullptr;   // "Pannes": the instruments' faults
    TrafficList* trafficList = nullptr;     // over the slideshow while there are targets
    AboutBox* about = nullptr;
    std::unique_ptr<Slideshow> slideshow;
    std::unique_ptr<HelpView> help;
    // The window follows the simulation right after its timers fired, at
    // most 20 times a second; the refresh timer covers the time when nothing
    // ticks (before SIMULER, in pause) and changes made by clicks and links.
    void timersFired();
    QTimer refreshTimer;

    // Help and about, filled in by their own module when present.
    std::function<void(const QString& page)> openHelp;
    std::function<void()> showAbout;
    std::function<void()> onFirstPaint; // called once, after the first paint

    void toggleMonitorZoom();
    void BtParamWIFIClick();

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildConditions();
    void buildComputed();
    void buildCentre();
    void buildCompass();
    void buildTransmission();
    void buildRight();
    void buildMenu();
    void refreshMonitor();
    void refreshTraffic();
    void refreshFaults(); // the status of the faults and the marks on the read-outs
    QLabel* faultsLine_ = nullptr;
    std::string faultsShown_;
    void styleInputs();
    void commitTypedEntries();

    QSize chrome() const;
    void setLayoutScale(double s);
    std::unique_ptr<LayoutScaler> scaler_;
    Bindings b_;
    QWidget* transmiss_ = nullptr;
    std::uint64_t monitorAppended_ = 0, monitorClears_ = 0;
    bool monitorZoomed_ = false; // the monitor spread over the right of the window
    QImage boat_;
    bool wifiSwitch_ = false;
    QList<QPointer<QDialog>> shownDialogs_; // the dialogs on screen, the last shown last
    bool quitting_ = false; // the save question has been asked: closing goes through
    void follow();
    void followRose();
    void followOnScreen();
    unsigned refreshCount_ = 0;
    bool followPosted_ = false;
    QElapsedTimer sinceFollow_;
};

// A legend of the compass arrows, drawn with the arrows' own pens.
class LegendWidget : public QWidget {
public:
    explicit LegendWidget(QWidget* parent = nullptr) : QWidget(parent) { setProperty("drawsScaled", true); }

protected:
    void paintEvent(QPaintEvent*) override;
};

} // namespace veltrim
