// The application in virtual time, with scripted answers and its own folders.
#pragma once

#include "app/application.hpp"
#include "qt_test_support.hpp"

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <sstream>

// Reads in binary mode so a test sees the CRLF line ends the program wrote, byte for byte.
inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Makes the parent folders first, so a file can be written where the program has not yet created
// its folder; binary mode keeps the line ends the test gives.
inline void writeText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The folders of one test: the program's (with its polars), the user's.
struct TestFolders {
    QTemporaryDir root;
    veltrim::Folders folders;
    // Each instance owns a fresh temporary root that is removed with it. The two polars are copied
    // from the source resources so the program reads real tables at start.
    TestFolders() {
        const std::string r = root.path().toStdString();
        folders = {r + "/app", r + "/appdata", r + "/Documents"};
        std::filesystem::create_directories(folders.appDirectory + "/DefPolars");
        for (const char* p : {"First31_7.pol", "J122.pol"})
            std::filesystem::copy_file(std::string(VELTRIM_TEST_DATA) + "/../../resources/DefPolars/" + p,
                                       folders.appDirectory + "/DefPolars/" + p);
        std::filesystem::create_directories(folders.localAppDataDir);
        std::filesystem::create_directories(folders.documentsDir);
    }
    std::string settingsFile() const { return folders.localAppDataDir + "/VeltrimNMEA/VeltrimNMEA.ini"; }
};

// The scheduler, clock and prompts are declared before app, so they are constructed before the
// Application that receives them in its constructor.
struct AppInstance {
    veltrim::VirtualScheduler scheduler;
    veltrim::ManualClock clock{{2026, 3, 7, 14, 5, 9, 42}};
    ScriptedPrompts prompts;
    veltrim::Application app;
    explicit AppInstance(const veltrim::Folders& f) : app(scheduler, clock, prompts, f) {}
};
