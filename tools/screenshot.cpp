// Renders the main window while it simulates and saves it as a PNG:
//   veltrim_screenshot OUT.png [SECONDS] [what] [CONFIG]
//   (what: window, screen, help, help:PAGE, about, trafic, or a window of its own:
//    param, nmea, wifi, polar, traffic)
// A configuration, when given, is opened before the start (AIS targets with it);
// "trafic" also saves the "Trafic" dialog beside OUT, as OUT-trafic.png.
// "screen" takes the whole screen as the user sees it, the window centred on it.
// Run it under xvfb-run to see the window as a desktop shows it.
#include "app/application.hpp"
#include "app/qt_scheduler.hpp"
#include "ui/main_window.hpp"
#include "ui/qt_prompts.hpp"

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    if (argc < 2) return 2;
    veltrim::InstallQtFrench(qapp);
    const QString out = argv[1];
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 8;
    const QString what = argc > 3 ? argv[3] : "window";
    veltrim::QtScheduler scheduler;
    veltrim::SystemClock clock;
    veltrim::QtPrompts prompts;
    veltrim::Application app(scheduler, clock, prompts, veltrim::Folders::FromSystem());
    app.Create();
    veltrim::MainWindow window(app, app.serialPanel, app.networkPanel, prompts);
    prompts.setParent(&window);
    // The whole screen shows the window as it opens; alone, it is drawn at
    // the design's size.
    if (what == "screen") window.placeOnScreen();
    window.show();
    if (argc > 4) {
        const std::string error = app.OpenConfiguration(argv[4]);
        if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
    }
    app.sim.start();
    QTimer::singleShot(seconds * 1000, &qapp, [&] {
        // "help" shows the general page, "help:PAGE" another one.
        if (what.startsWith("help") && window.openHelp)
            window.openHelp(what.startsWith("help:") ? what.mid(5) : QString("VTN_generalites.html"));
        if (what == "about" && window.showAbout) window.showAbout();
        QDialog* dialog = what == "param"  ? static_cast<QDialog*>(window.paramDialog)
                          : what == "nmea" ? static_cast<QDialog*>(window.nmeaDialog)
                          : what == "wifi" ? static_cast<QDialog*>(window.wifiDialog)
                          : what == "polar" ? static_cast<QDialog*>(window.polarView)
                          : what == "traffic" ? static_cast<QDialog*>(window.trafficDialog)
                                           : nullptr;
        if (dialog) {
            window.refresh();
            if (what == "traffic") window.trafficDialog->refresh();
            dialog->show();
        }
        QTimer::singleShot(1500, &qapp, [&, dialog] {
            QWidget* target = dialog ? static_cast<QWidget*>(dialog) : &window;
            if (what == "about")
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->objectName() == "TFAbout" && w->isVisible()) target = w;
            if (what == "screen")
                QGuiApplication::primaryScreen()->grabWindow(0).save(out);
            else
                target->grab().save(out);
            if (what == "trafic") {
                window.trafficDialog->refresh();
                window.trafficDialog->show();
                QApplication::processEvents();
                QString dialogOut = out;
                dialogOut.replace(".png", "-trafic.png");
                window.trafficDialog->grab().save(dialogOut);
            }
            QCoreApplication::exit(0); // not quit(): it would close the window, which asks to save
        });
    });
    return qapp.exec();
}
