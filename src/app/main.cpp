// VeltrimNMEA: the window with no option, the headless simulator with --headless.
#include "app/application.hpp"
#include "app/display.hpp"
#include "app/headless.hpp"
#include "app/qt_scheduler.hpp"
#include "config/settings.hpp"
#include "ui/main_window.hpp"
#include "ui/qt_prompts.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iterator>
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

// Where the program finds its own files, as installed or built.
int checkFiles() {
    const std::string dir = veltrim::AppDirectory();
    namespace fs = std::filesystem;
    std::error_code ec;
    const bool polar = fs::is_regular_file(dir + "/DefPolars/First31_7.pol", ec);
    const bool icon = fs::is_regular_file(dir + "/iconbatTRANS.png", ec);
    int ships = 0;
    for (const auto& e : fs::directory_iterator(dir + "/ImgShips", ec)) ships += e.is_regular_file();
    const char* const helpPages[] = {"VTN_ConnexWifi_p1.html", "VTN_ConnexWIFI_p3.html", "VTN_Aide par rubrique.html",
                                     "VTN_generalites.html",   "VTN_Routes.html",        "VTN_NAV.html",
                                     "VTN_Trafic.html"};
    const int wanted = int(std::size(helpPages));
    int pages = 0;
    for (const char* p : helpPages) pages += fs::is_regular_file(dir + "/Help/" + p, ec);
    std::printf("dossier du programme : %s\npolaire par défaut : %s\nimage du bateau : %s\n"
                "images du diaporama : %d\npages d'aide : %d/%d\n",
                dir.c_str(), polar ? "trouvée" : "absente", icon ? "trouvée" : "absente", ships, pages, wanted);
    return polar && icon && ships > 0 && pages == wanted ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const std::optional<veltrim::CommandLine> command = veltrim::ParseCommandLine(args, error);
    if (!command) {
        std::fprintf(stderr, "veltrimnmea : %s\n\n%s", error.c_str(), veltrim::UsageText().c_str());
        return veltrim::kExitBadInput;
    }
    switch (command->kind) {
    case veltrim::CommandLine::Help: std::fputs(veltrim::UsageText().c_str(), stdout); return 0;
    case veltrim::CommandLine::Version: std::fputs(veltrim::VersionText().c_str(), stdout); return 0;
    case veltrim::CommandLine::CheckFiles: return checkFiles();
    case veltrim::CommandLine::Headless: return veltrim::RunHeadless(command->headless);
    case veltrim::CommandLine::Window: break;
    }
    // Without a display Qt could only abort: the simulator serves its
    // sentences without a window instead.
    if (!veltrim::DisplayAvailable(veltrim::DisplayEnvironment::FromSystem(), [](const std::string& path) {
            std::error_code ec;
            return std::filesystem::exists(path, ec);
        })) {
        veltrim::HeadlessOptions options;
        options.tcpPort = veltrim::FallbackTcpPort(veltrim::LocalAppDataDir());
        std::fputs(veltrim::NoDisplayNotice(options.tcpPort).c_str(), stderr);
        std::fflush(stderr);
        return veltrim::RunHeadless(options);
    }
    QElapsedTimer sinceStart;
    sinceStart.start();
    VeltrimApplication qapp(argc, argv);
    if (!veltrim::InstallQtFrench(qapp))
        std::fputs("veltrimnmea : traductions françaises de Qt absentes (paquet qt6-translations-l10n) : "
                   "les boîtes de dialogue standard restent en anglais.\n",
                   stderr);
    // VELTRIM_SPEED speeds the window's timers up (measurements of long runs).
    const char* speed = std::getenv("VELTRIM_SPEED");
    veltrim::QtScheduler scheduler(speed ? std::max(0.01, std::atof(speed)) : 1.0);
    veltrim::SystemClock clock;
    veltrim::QtPrompts prompts;
    veltrim::Application app(scheduler, clock, prompts, veltrim::Folders::FromSystem());
    app.Create();
    app.openLastConfiguration();
    veltrim::MainWindow window(app, app.serialPanel, app.networkPanel, prompts);
    scheduler.afterFire = [&window] { window.timersFired(); };
    prompts.setParent(&window);
    // Measurement hooks: the time to the first painted window, a run started
    // at once (CPU and memory measurements of the window while it simulates).
    if (std::getenv("VELTRIM_STARTUP_PROBE"))
        window.onFirstPaint = [&sinceStart] {
            std::fprintf(stderr, "premier affichage : %lld ms\n", static_cast<long long>(sinceStart.elapsed()));
            // exit(), not quit(): quit() would close the window, and closing asks to save.
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        };
    if (std::getenv("VELTRIM_AUTOSTART")) app.sim.start();
    window.placeOnScreen();
    window.show();
    return qapp.exec();
}
