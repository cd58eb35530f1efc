// Where the program finds its files and the user's: the settings file, the
// documents folder, the program's own folder, the start-up polar.
#pragma once

#include "config/user_prompts.hpp"

#include <string>

namespace veltrim {

class Polar;

// $LOCALAPPDATA when set, else the XDG data home (~/.local/share).
std::string LocalAppDataDir();
// The XDG documents folder (~/Documents by default).
std::string DocumentsDir();
// The folder of the program's resources (DefPolars, ImgShips, Help): beside
// the program in the build tree, or share/veltrimnmea once installed.
std::string AppDirectory();
// A file of `folder` whose name matches `name` without regard to letter case;
// folder + "/" + name when none does.
std::string FindNoCase(const std::string& folder, const std::string& name);
// <localAppDataDir>/VeltrimNMEA/VeltrimNMEA.ini, letter case ignored.
std::string SettingsFilePath(const std::string& localAppDataDir);

inline const char* const kSiblingQuestion =
    "Les polaires de ORVANE sont disponibles sur votre machine - Voulez-vous les utiliser maintenant ?";

// Chooses the polar read at start-up: the settings file's, else the default
// polar of DefPolars; the sibling program's polars when the user says so.
void ChooseStartupPolar(Polar& polar, const std::string& appDirectory, const std::string& localAppDataDir,
                        const std::string& documentsDir, UserPrompts& prompts);

// Where a file dialog opens when the program has no folder of its own to
// offer: the documents folder when it exists, else the home folder; never
// the hidden settings folder.
std::string UserFolder(const std::string& documentsDir);

// The configuration last saved or opened by the user ([REPERTOIRES]
// DerniereConfiguration of the settings file): the next start opens it.
// Written alone into the settings file, the other keys kept; "" or the reason.
inline const char* const kLastConfigurationSection = "REPERTOIRES";
inline const char* const kLastConfigurationKey = "DerniereConfiguration";
std::string SaveLastConfiguration(const std::string& localAppDataDir, const std::string& path);

// Writes WIFI/iAdIP and WIFI/iPort into the settings file; "" or the reason.
std::string SaveDataWifi(const std::string& localAppDataDir, const std::string& address, const std::string& port);

} // namespace veltrim
