// Helpers for tests that run real sockets and ports on the Qt event loop.
#pragma once

#include "config/user_prompts.hpp"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>

#include <functional>
#include <string>
#include <vector>

// Processes events until `done` holds or `timeoutMs` passes; answers `done()`.
inline bool waitFor(const std::function<bool()>& done, int timeoutMs = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// A TCP port nobody listens on at this moment, on the loopback address.
inline quint16 freePort() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

struct ScriptedPrompts : veltrim::UserPrompts {
    std::vector<std::string> messages;
    std::string answer = "N", savePath, openPath, folder;
    std::string askedFolder; // where the last file dialog was asked to open
    void showMessage(const std::string& t) override { messages.push_back(t); }
    std::string GetConfirmation(const std::string& q) override {
        messages.push_back(q);
        return answer;
    }
    std::string chooseSaveFile(const std::string&, const std::string&, const std::string&, const std::string& in) override {
        askedFolder = in;
        return savePath;
    }
    std::string chooseOpenFile(const std::string&, const std::string&, const std::string& in) override {
        askedFolder = in;
        return openPath;
    }
    std::string chooseFolder(const std::string&, const std::string&) override { return folder; }
};
