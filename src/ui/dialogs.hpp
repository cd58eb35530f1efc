// The dialogs of the program, created once at start-up and shown or hidden:
// "Paramètres de simulation", "Sélection des phrases NMEA à générer",
// "PARAMETRES WIFI  pour TRANSMISSION NMEA" and the hidden polar window.
#pragma once

#include "session/network_panel.hpp"
#include "session/session.hpp"
#include "ui/bindings.hpp"

#include <QDialog>
#include <QListWidget>
#include <QPlainTextEdit>

namespace veltrim {

class ParamDialog : public QDialog {
public:
    ParamDialog(Session& app, QWidget* parent);
    void refresh();
    std::function<void()> showNmeaDialog;

private:
    Session& app_;
    Bindings b_;
};

class NmeaDialog : public QDialog {
public:
    NmeaDialog(Session& app, QWidget* parent);
    void refresh();
    QListWidget* list() const { return list_; }
    QListWidget* pgnList() const { return pgnList_; }

private:
    Session& app_;
    Bindings b_;
    QListWidget* list_;
    QListWidget* pgnList_;
};

class WifiDialog : public QDialog {
public:
    WifiDialog(Session& app, NetworkPanel& network, QWidget* parent);
    void refresh();
    std::function<void()> help; // "AIDE"

protected:
    void showEvent(QShowEvent* e) override;

private:
    void addNmea2000(Nmea2000Panel& panel);
    Session& app_;
    NetworkPanel& network_;
    Bindings b_;
    QList<QWidget*> tcpLabels_;
    QLabel* udpLabel_ = nullptr;
    QLabel* addresses_ = nullptr;
    QLineEdit* address_ = nullptr;
};

// "SAISIE POLAIRE": holds the text of the polar file; never shown.
class PolarWindow : public QDialog {
public:
    PolarWindow(Session& app, QWidget* parent);
    void refresh();

private:
    Session& app_;
    QPlainTextEdit* memo_;
};

} // namespace veltrim
