// VeltrimNMEA: the window with no option, the headless simulator with --headless.
#include "app/application.hpp"
#include "app/headless.hpp"
#include "app/qt_scheduler.hpp"
#include "ui/main_window.hpp"
#include "ui/qt_prompts.hpp"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

namespace {

// An error that escapes an event handler is shown, and the event loop goes on.
class VeltrimApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            QMessageBox::critical(nullptr, "VeltrimNMEA", QString::fromUtf8(e.what()));
        } catch (...) {
            QMessageBox::critical(nullptr, "VeltrimNMEA", "Erreur inattendue.");
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "--headless") {
        std::string error;
        auto options = veltrim::ParseHeadlessOptions({args.begin() + 1, args.end()}, error);
        if (!options) {
            std::fprintf(stderr, "veltrimnmea : %s\n", error.c_str());
            return 2;
        }
        return veltrim::RunHeadless(*options);
    }
    if (!args.empty()) {
        std::fprintf(stderr, "veltrimnmea : option inconnue : %s (--headless pour le mode sans fenêtre)\n",
                     args[0].c_str());
        return 2;
    }
    VeltrimApplication qapp(argc, argv);
    // VELTRIM_SPEED speeds the window's timers up (measurements of long runs).
    const char* speed = std::getenv("VELTRIM_SPEED");
    veltrim::QtScheduler scheduler(speed ? std::max(0.01, std::atof(speed)) : 1.0);
    veltrim::SystemClock clock;
    veltrim::QtPrompts prompts;
    veltrim::Application app(scheduler, clock, prompts, veltrim::Folders::FromSystem());
    app.Create();
    veltrim::MainWindow window(app, prompts);
    prompts.setParent(&window);
    window.show();
    return qapp.exec();
}
