// "A Propos": the program's name, version and what it does.
#pragma once

#include <QDialog>

namespace veltrim {

class AboutBox : public QDialog {
public:
    explicit AboutBox(QWidget* parent);
    void AboutClick(); // shown, not modal, centred on the main window
};

} // namespace veltrim
