// Reading the program's small text files (configurations, settings, polars)
// and saying in French why one could not be read or written.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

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

// Latin text of Windows-1252 as UTF-8.
std::string Windows1252ToUtf8(std::string_view bytes);
bool IsValidUtf8(std::string_view bytes);

// Bytes of a text file as UTF-8: UTF-16 with its byte-order mark (Notepad's
// "Unicode"), else each line UTF-8, or Windows-1252 when it is not valid
// UTF-8, so that one line typed in another editor cannot turn the accents of
// the whole file. A UTF-8 byte-order mark is dropped.
std::string TextToUtf8(std::string_view bytes);
// True for text: a NUL byte outside UTF-16 means a binary file, or UTF-16
// without its mark, which would read as nothing at all.
bool LooksLikeText(std::string_view bytes);

// A text from a file or a command line as it may be shown on a terminal or
// in a message: control characters (escape sequences, NUL, DEL) become \xHH,
// so that a file cannot drive the terminal nor cut a message short.
std::string ShownText(std::string_view text);

} // namespace veltrim
