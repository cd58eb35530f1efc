// Renders the main window while it simulates and saves it as a PNG:
//   veltrim_screenshot OUT.png [SECONDS] [what]   (what: window, help, about)
// Run it under xvfb-run to see the window as a desktop shows it.
#include "app/application.hpp"
#include "app/qt_scheduler.hpp"
#include "ui/main_window.hpp"
#include "ui/qt_prompts.hpp"

#include <QApplication>
#include <QTimer>

#include <cstdlib>

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    if (argc < 2) return 2;
    const QString out = argv[1];
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 8;
    const QString what = argc > 3 ? argv[3] : "window";
    veltrim::QtScheduler scheduler;
    veltrim::SystemClock clock;
    veltrim::QtPrompts prompts;
    veltrim::Application app(scheduler, clock, prompts, veltrim::Folders::FromSystem());
    app.Create();
    veltrim::MainWindow window(app, app.serial, app.network, prompts);
    prompts.setParent(&window);
    window.show();
    app.sim.BtCalCClick();
    QTimer::singleShot(seconds * 1000, &qapp, [&] {
        if (what == "help" && window.openHelp) window.openHelp("VTN_generalites.html");
        if (what == "about" && window.showAbout) window.showAbout();
        QTimer::singleShot(1500, &qapp, [&] {
            QWidget* target = &window;
            if (what == "about")
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->objectName() == "TFAbout" && w->isVisible()) target = w;
            target->grab().save(out);
            qapp.quit();
        });
    });
    return qapp.exec();
}
