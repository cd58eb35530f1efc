// VeltrimNMEA: the window with no option, the headless simulator with --headless.
#include "app/headless.hpp"

#include <QApplication>
#include <QLabel>

#include <cstdio>
#include <string>
#include <vector>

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
    QApplication app(argc, argv);
    QLabel placeholder("VeltrimNMEA — la fenêtre principale arrive bientôt.\n"
                       "En attendant : veltrimnmea --headless --stdout");
    placeholder.setWindowTitle("Simulateur de Navigation et Générateur de phrases NMEA 0183");
    placeholder.setMargin(40);
    placeholder.show();
    return app.exec();
}
