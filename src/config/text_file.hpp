// Reading the program's small text files (configurations, settings, polars)
// and saying in French why one could not be read or written.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace veltrim {

// The usual reasons of a failed file operation in French, the system's own
// words for the rare others.
std::string FrenchReason(int error);

// The whole file, or nullopt. A file that does not exist gives nullopt with
// `why` left empty; a file that exists but cannot be read (no permission, a
// folder, a FIFO or device, a loop of links, a read error, more than
// `maxBytes`) gives nullopt and a French sentence naming the file and the
// reason in `why`. A FIFO is never opened, so nothing waits on a writer.
std::optional<std::string> ReadTextFile(const std::string& path, std::size_t maxBytes, std::string* why);

} // namespace veltrim
