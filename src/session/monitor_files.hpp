// "Enregistrer NMEA brut" / "Enregistrer NMEA horodaté": a list of the
// monitor goes to a file chosen by the user, each line ended by CR LF.
#pragma once

#include "config/user_prompts.hpp"
#include "nmea/line_store.hpp"

#include <string>

namespace veltrim {

// Asks for the file (in the documents folder when it exists, else home) and
// writes the list there; a failure is told to the user.
void SaveMonitorList(const LineStore& list, UserPrompts& prompts, const std::string& documentsDir);

// Writes the lines to `path` atomically, each ended by CR LF; "" or the reason.
std::string SaveLines(const LineStore& lines, const std::string& path);

} // namespace veltrim
