/*
 * Finds the program's folders and the user's from environment variables, /proc and the XDG
 * user-dirs file, and reads or changes the per-user settings file. SettingsFilePath locates that
 * file under the local data folder, accepting another letter case for the folder and the file
 * through FindNoCase; ChooseStartupPolar, SaveLastConfiguration and SaveDataWifi all go through
 * it. ChooseStartupPolar fills the polar's folder, file path and name in turn, falling back to
 * DefPolars and then possibly switching to the sibling folder on the user's answer. The two savers
 * create the settings folder, load the whole file, set their keys and save it back.
 */
#include "config/settings.hpp"

#include "config/ini_document.hpp"
#include "engine/polar.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace veltrim {

namespace {

// An unset or empty HOME gives /tmp, so callers always get a non-empty base to append to.
std::string home() {
    const char* h = std::getenv("HOME");
    return h && *h ? h : "/tmp";
}

// Only ASCII letters are lowered; the bytes of accented UTF-8 letters pass unchanged, so "É" and
// "é" still differ in FindNoCase.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// The error_code overload keeps a missing or unreadable path from throwing; it then reads as
// false, and an empty path is false without touching the filesystem.
bool isDir(const std::string& p) {
    std::error_code ec;
    return !p.empty() && fs::is_directory(p, ec);
}

bool isFile(const std::string& p) {
    std::error_code ec;
    return !p.empty() && fs::is_regular_file(p, ec);
}

} // namespace

std::string LocalAppDataDir() {
    if (const char* v = std::getenv("LOCALAPPDATA"); v && *v) return v;
    // An empty variable counts as unset, so the next choice is tried.
    if (const char* v = std::getenv("XDG_DATA_HOME"); v && *v) return v;
    return home() + "/.local/share";
}

std::string DocumentsDir() {
    // ~/.config/user-dirs.dirs: XDG_DOCUMENTS_DIR="$HOME/Documents"
    std::string config = std::getenv("XDG_CONFIG_HOME") && *std::getenv("XDG_CONFIG_HOME")
                             ? std::getenv("XDG_CONFIG_HOME")
                             : home() + "/.config";
    // A missing user-dirs.dirs simply yields no lines, and the loop falls through to ~/Documents.
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        // Only the first XDG_DOCUMENTS_DIR line counts; it is returned even if the folder does not
        // exist.
        if (line.rfind("XDG_DOCUMENTS_DIR=", 0) != 0) continue;
        // 18 is the length of "XDG_DOCUMENTS_DIR=". XDG_DOCUMENTS_DIR="$HOME/Docs" leaves
        // "$HOME/Docs" once the quotes go, then home() + "/Docs".
        std::string v = line.substr(18);
        // A leading quote drops the first and last characters without checking that the last is a
        // quote.
        if (v.size() >= 2 && v.front() == '"') v = v.substr(1, v.size() - 2);
        // Only a leading $HOME is expanded; any other variable stays as written.
        if (v.rfind("$HOME", 0) == 0) v = home() + v.substr(5);
        return v;
    }
    return home() + "/Documents";
}

std::string AppDirectory() {
    std::error_code ec;
    // /proc/self/exe names the running binary on Linux; when it cannot be read, the working folder
    // stands in for the program's folder.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    fs::path dir = ec ? fs::current_path() : exe.parent_path();
    // Installed: <prefix>/bin/veltrimnmea with <prefix>/share/veltrimnmea.
    fs::path shared = dir.parent_path() / "share" / "veltrimnmea";
    // The program's own folder wins whenever it holds DefPolars; share is chosen only when it
    // lacks it and share exists, e.g. /usr/bin/veltrimnmea gives /usr/share/veltrimnmea.
    if (!isDir((dir / "DefPolars").string()) && isDir(shared.string())) return shared.string();
    return dir.string();
}

std::string FindNoCase(const std::string& folder, const std::string& name) {
    // No separator is added when the folder is empty or already ends in '/', so an empty folder
    // gives the bare name.
    std::string exact = folder + (folder.empty() || folder.back() == '/' ? "" : "/") + name;
    // The exact path is returned as is when it is a file, or when the folder cannot be scanned.
    if (isFile(exact) || !isDir(folder)) return exact;
    std::error_code ec;
    const std::string want = lower(name);
    // Listing errors end the loop through ec; the first entry matching without regard to case
    // wins, in the directory's own order.
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (lower(e.path().filename().string()) == want) return e.path().string();
    return exact;
}

std::string SettingsFilePath(const std::string& localAppDataDir) {
    std::string dir = localAppDataDir + "/VeltrimNMEA";
    // Another folder of the same name in another case is used when the exact one is absent; the
    // last match listed is kept. With none, the exact path stays, and the savers create it.
    if (!isDir(dir)) {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(localAppDataDir, ec))
            if (lower(e.path().filename().string()) == "veltrimnmea" && e.is_directory()) dir = e.path().string();
    }
    return FindNoCase(dir, "VeltrimNMEA.ini");
}

void ChooseStartupPolar(Polar& polar, const std::string& appDirectory, const std::string& localAppDataDir,
                        const std::string& documentsDir, UserPrompts& prompts) {
    IniDocument settings = IniDocument::Load(SettingsFilePath(localAppDataDir));
    polar.polarDirectory = settings.get("REPERTOIRES", "Polars").value_or("");
    polar.polarFilePath.clear();
    // The stored file is looked up only when the stored folder exists; otherwise the path stays
    // empty and the next check falls back.
    if (isDir(polar.polarDirectory))
        polar.polarFilePath = FindNoCase(polar.polarDirectory, settings.get("Parametres", "PolaireAct").value_or(""));
    // Also catches a PolaireAct naming a file that is not there.
    if (!isFile(polar.polarFilePath)) {
        polar.polarDirectory = appDirectory + "/DefPolars/";
        polar.polarFilePath = FindNoCase(polar.polarDirectory, kDefaultPolarFile);
    }
    std::string sibling = documentsDir + "/Orvane/Polars/";
    if (isDir(sibling) && sibling != polar.polarDirectory) {
        // Only the answer "O" switches; the fixed file name goes through FindNoCase, which returns
        // the exact path when no file matches.
        if (prompts.GetConfirmation(kSiblingQuestion) == "O") {
            polar.polarDirectory = sibling;
            polar.polarFilePath = FindNoCase(sibling, "First 31.7.pol");
        }
    }
    // The name follows whichever path was chosen last.
    polar.polarName = NomPolaire(polar.polarFilePath);
}

std::string UserFolder(const std::string& documentsDir) {
    std::error_code ec;
    if (!documentsDir.empty() && fs::is_directory(documentsDir, ec)) return documentsDir;
    return home();
}

std::string SaveLastConfiguration(const std::string& localAppDataDir, const std::string& path) {
    const std::string settings = SettingsFilePath(localAppDataDir);
    std::error_code ec;
    // A failure to create the folder is not reported here; loading or saving then reports it.
    fs::create_directories(fs::path(settings).parent_path(), ec);
    std::string error;
    IniDocument ini = IniDocument::Load(settings, &error);
    // A file that cannot be loaded is left untouched and its reason returned.
    if (!error.empty()) return error;
    // The path is stored absolute and lexically normal: "../a/./b.ini" run from /home/u/x becomes
    // /home/u/a/b.ini.
    ini.set(kLastConfigurationSection, kLastConfigurationKey, fs::absolute(path, ec).lexically_normal().string());
    return ini.Save(settings);
}

std::string SaveDataWifi(const std::string& localAppDataDir, const std::string& address, const std::string& port) {
    std::string path = SettingsFilePath(localAppDataDir);
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    std::string error;
    IniDocument ini = IniDocument::Load(path, &error);
    // As with the last configuration, a load failure returns before anything is written.
    if (!error.empty()) return error;
    ini.set("WIFI", "iAdIP", address);
    ini.set("WIFI", "iPort", port);
    return ini.Save(path);
}

} // namespace veltrim
