/*
 * Writes a LineStore through AtomicFileWriter in chunks, and wraps that in the save flow. The flow
 * asks for a path, adds ".txt" when the name has no extension, and tells the user any error the
 * writer returns.
 */
#include "session/monitor_files.hpp"

#include "config/atomic_file.hpp"
#include "config/settings.hpp"

#include <filesystem>

namespace veltrim {

std::string SaveLines(const LineStore& lines, const std::string& path) {
    AtomicFileWriter w(path);
    std::string chunk;
    lines.forEach([&](std::string_view line) {
        chunk += line;
        chunk += "\r\n";
        // Lines are flushed past 64 KiB, so the whole list is never held at once; the last chunk
        // is written before commit gives "" or the reason.
        if (chunk.size() > (1 << 16)) {
            w.write(chunk);
            chunk.clear();
        }
    });
    w.write(chunk);
    return w.commit();
}

void SaveMonitorList(const LineStore& list, UserPrompts& prompts, const std::string& documentsDir) {
    std::string path = prompts.chooseSaveFile("Sauvegarde NMEA", "Fichier texte NMEA|*.txt", "txt", UserFolder(documentsDir));
    if (path.empty()) return;
    // Only a name without extension gets ".txt": "log" becomes "log.txt", while "a.csv" is kept.
    if (std::filesystem::path(path).extension().empty()) path += ".txt";
    std::string err = SaveLines(list, path);
    if (!err.empty()) prompts.showMessage("Impossible d'enregistrer le fichier " + path + " : " + err);
}

} // namespace veltrim
