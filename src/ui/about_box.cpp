/*
 * Builds a fixed-size, frameless about dialog by hand with absolute geometry. It holds a navy
 * banner with the title, the version line from kVersion, a read-only description and an OK button
 * that closes it. AboutClick centres it on its parent and shows it without blocking the main
 * window.
 */
#include "ui/about_box.hpp"

#include "engine/version.hpp"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace veltrim {

// Without a frame there is no title bar, so the OK button is the visible way to close it.
AboutBox::AboutBox(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName("TFAbout");
    setFixedSize(349, 402);
    setStyleSheet("QDialog#TFAbout { background-color: white; border: 1px solid #000080; }");
    auto* banner = new QLabel(this);
    banner->setGeometry(0, 0, 349, 81);
    banner->setStyleSheet("background-color: navy;");
    // The title is a child of the banner and covers it exactly, so it is drawn over the navy
    // background.
    auto* title = new QLabel("VeltrimNMEA", banner);
    title->setGeometry(0, 0, 349, 81);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet("color: aquamarine; font-size: 25pt; font-weight: bold; font-style: oblique;");
    auto* version = new QLabel(QString("VERSION : ") + kVersion, this);
    version->setGeometry(0, 92, 349, 30);
    version->setAlignment(Qt::AlignCenter);
    version->setStyleSheet("font-size: 15pt; font-weight: bold;");
    auto* memo = new QPlainTextEdit(this);
    memo->setObjectName("MemoAbout");
    memo->setGeometry(8, 130, 333, 200);
    // With no wrapping and no horizontal scroll bar, longer lines are cut off, so the text must
    // fit the 333-pixel width.
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setReadOnly(true);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setPlainText("\n   Simulateur de navigation à la voile\n\n"
                       "   * exploitant les polaires\n"
                       "   * générant les phrases NMEA 0183 sélectionnées\n"
                       "   * diffusant les phrases NMEA sur liaisons série\n"
                       "   * diffusant les mêmes phrases en WIFI - TCP ou UDP");
    memo->setStyleSheet("font-size: 8pt;");
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("BtAboutOK");
    ok->setGeometry(124, 346, 100, 36);
    connect(ok, &QPushButton::clicked, this, &QDialog::close);
}

void AboutBox::AboutClick() {
    if (parentWidget()) {
        const QRect p = parentWidget()->geometry();
        // The centre of the parent's geometry minus half the dialog: at 349 by 402 pixels the
        // offset is 174 by 201. Without a parent, it keeps its last place.
        move(p.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    // Brings an already open box back to the front.
    raise();
}

} // namespace veltrim
