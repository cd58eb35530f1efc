// A session without links or folders, in virtual time: what the scenario
// player and the traffic tests drive.
#pragma once

#include "session/session.hpp"

#include <string>
#include <vector>

struct QuietPrompts : veltrim::UserPrompts {
    std::vector<std::string> messages;
    void showMessage(const std::string& t) override { messages.push_back(t); }
    std::string GetConfirmation(const std::string&) override { return ""; }
    std::string chooseSaveFile(const std::string&, const std::string&, const std::string&,
                               const std::string&) override {
        return {};
    }
    std::string chooseOpenFile(const std::string&, const std::string&, const std::string&) override { return {}; }
    std::string chooseFolder(const std::string&, const std::string&) override { return {}; }
};

struct BareSession : veltrim::Session {
    using Session::Session;
    void createLinks(const std::string&, const std::string&) override {}
    void closeLinks() override {}
};
