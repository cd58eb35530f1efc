// The dialogs of the program, created once at start-up and shown or hidden:
// "Paramètres de simulation", "Sélection des phrases NMEA à générer",
// "PARAMETRES WIFI  pour TRANSMISSION NMEA" and the hidden polar window.
#pragma once

#include "app/application.hpp"
#include "ui/bindings.hpp"

#include <QDialog>
#include <QListWidget>
#include <QPlainTextEdit>

namespace veltrim {

class ParamDialog : public QDialog {
public:
    ParamDialog(Application& app, QWidget* parent);
    void refresh();
    std::function<void()> showNmeaDialog;

private:
    Application& app_;
    Bindings b_;
};

class NmeaDialog : public QDialog {
public:
    NmeaDialog(Application& app, QWidget* parent);
    void refresh();
    QListWidget* list() const { return list_; }

private:
    Application& app_;
    Bindings b_;
    QListWidget* list_;
};

class WifiDialog : public QDialog {
public:
    WifiDialog(Application& app, QWidget* parent);
    void refresh();
    std::function<void()> help; // "AIDE"

private:
    Application& app_;
    Bindings b_;
    QList<QWidget*> tcpLabels_;
    QWidget* udpLabel_ = nullptr;
    QLineEdit* address_ = nullptr;
};

// "SAISIE POLAIRE": holds the text of the polar file; never shown.
class PolarWindow : public QDialog {
public:
    PolarWindow(Application& app, QWidget* parent);
    void refresh();

private:
    Application& app_;
    QPlainTextEdit* memo_;
};

} // namespace veltrim
