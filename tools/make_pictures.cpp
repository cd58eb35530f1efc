// Writes the program's pictures as PNG files: the boat icon and the ship
// pictures of the slideshow; with --icons, the menu icon at the sizes of the
// desktop's icon theme, each drawn at its own size.
// Usage: veltrim_pictures FOLDER
//        veltrim_pictures --icons FOLDER      FOLDER/NxN/apps/veltrimnmea.png
#include "ui/pictures.hpp"

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <cstring>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--icons") == 0) {
        bool ok = true;
        for (int size : {16, 32, 48, 64, 128, 256}) {
            const QString dir = QString("%1/%2x%2/apps").arg(argv[2]).arg(size);
            ok &= QDir().mkpath(dir);
            ok &= veltrim::pictures::BoatIcon(size).save(dir + "/veltrimnmea.png");
        }
        return ok ? 0 : 1;
    }
    if (argc < 2) return 2;
    return veltrim::pictures::WriteAll(argv[1]) ? 0 : 1;
}
