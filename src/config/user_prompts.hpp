// What the program asks of the user: messages, Yes/No questions, file and
// folder choices. Qt dialogs in the window, scripted answers in tests, the
// console in headless runs.
#pragma once

#include <string>

namespace veltrim {

class UserPrompts {
public:
    virtual ~UserPrompts() = default;
    virtual void showMessage(const std::string& text) = 0;
    // "O" for Oui, "N" for Non, "" when the question was dismissed.
    virtual std::string GetConfirmation(const std::string& question) = 0;
    // A path, or "" when cancelled. `filter` is like "Fichier texte NMEA|*.txt".
    virtual std::string chooseSaveFile(const std::string& title, const std::string& filter,
                                       const std::string& defaultExt, const std::string& folder) = 0;
    virtual std::string chooseOpenFile(const std::string& title, const std::string& filter,
                                       const std::string& folder) = 0;
    virtual std::string chooseFolder(const std::string& title, const std::string& start) = 0;
};

} // namespace veltrim
