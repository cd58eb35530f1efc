// Writes the program's pictures as PNG files: the boat icon and the ship
// pictures of the slideshow. Usage: veltrim_pictures FOLDER
#include "ui/pictures.hpp"

#include <QGuiApplication>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) return 2;
    return veltrim::pictures::WriteAll(argv[1]) ? 0 : 1;
}
