// The user's answers through Qt dialogs, in French.
#pragma once

#include "config/user_prompts.hpp"

#include <QCoreApplication>
#include <QWidget>

namespace veltrim {

// Loads Qt's own French (Debian's qt6-translations-l10n), so that the file
// dialogs and standard buttons speak the program's language; false when the
// translations are not installed.
bool InstallQtFrench(QCoreApplication& app);

class QtPrompts : public UserPrompts {
public:
    explicit QtPrompts(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* p) { parent_ = p; }
    void showMessage(const std::string& text) override;
    std::string GetConfirmation(const std::string& question) override;
    std::string chooseSaveFile(const std::string& title, const std::string& filter, const std::string& defaultExt,
                               const std::string& folder) override;
    std::string chooseOpenFile(const std::string& title, const std::string& filter, const std::string& folder) override;
    std::string chooseFolder(const std::string& title, const std::string& start) override;

    // "Fichier ini|*.ini" as Qt writes a filter: "Fichier ini (*.ini)".
    static QString QtFilter(const std::string& filter);

private:
    QWidget* parent_;
};

} // namespace veltrim
