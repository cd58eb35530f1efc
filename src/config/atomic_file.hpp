// Files written whole or not at all: the text goes to a temporary file beside
// the target, which then replaces it by a rename. A crash or a full disk while
// writing leaves the previous file as it was.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace veltrim {

class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::string path);
    ~AtomicFileWriter(); // without commit() the temporary file is removed
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool ok() const { return error_.empty(); }
    void write(std::string_view data);
    // Returns "" on success, else the reason (in French).
    std::string commit();

    // Tests replace the final rename to simulate a crash at that moment.
    static std::function<int(const char*, const char*)> renameHook;

private:
    std::string path_, temp_;
    std::FILE* f_ = nullptr;
    std::string error_;
    bool committed_ = false;
};

// Writes `data` to `path` atomically; "" on success, else the reason.
std::string WriteFileAtomically(const std::string& path, std::string_view data);

} // namespace veltrim
