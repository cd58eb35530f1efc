/*
 * A writer creates a unique temporary file beside the target and gathers writes into it. commit
 * then flushes, syncs, closes and renames it over the target. The first error is kept, and later
 * writes do nothing. The destructor removes the temporary file unless commit succeeded.
 */
#include "config/atomic_file.hpp"

#include "config/text_file.hpp"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrim {

std::function<int(const char*, const char*)> AtomicFileWriter::renameHook;

namespace {
std::string reason() { return FrenchReason(errno); }
} // namespace

AtomicFileWriter::AtomicFileWriter(std::string path) : path_(std::move(path)) {
    temp_ = path_ + ".tmp-XXXXXX";
    int fd = mkstemp(temp_.data());
    if (fd < 0) {
        error_ = "impossible de créer un fichier dans ce dossier (" + reason() + ")";
        // The path is cleared so the destructor does not unlink a name that was never created.
        temp_.clear();
        return;
    }
    // The new file keeps the mode of the one it replaces, or the usual one.
    struct stat old {};
    if (::stat(path_.c_str(), &old) == 0) {
        ::fchmod(fd, old.st_mode & 07777);
    } else {
        // umask can only be read by setting it, so it is set to 0 and put back at once; for
        // example, umask 022 gives 0644.
        mode_t um = ::umask(0);
        ::umask(um);
        ::fchmod(fd, 0666 & ~um);
    }
    f_ = fdopen(fd, "wb");
    if (!f_) {
        error_ = reason();
        ::close(fd);
    }
}

AtomicFileWriter::~AtomicFileWriter() {
    if (f_) std::fclose(f_);
    if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

void AtomicFileWriter::write(std::string_view data) {
    if (!f_ || !error_.empty()) return;
    if (std::fwrite(data.data(), 1, data.size(), f_) != data.size()) error_ = reason();
}

std::string AtomicFileWriter::commit() {
    if (error_.empty() && f_) {
        // The data must reach the disk before the rename makes it the target, or a crash could
        // leave a truncated file in its place.
        if (std::fflush(f_) != 0 || ::fsync(fileno(f_)) != 0) error_ = reason();
        if (std::fclose(f_) != 0 && error_.empty()) error_ = reason();
        // f_ is cleared so the destructor does not close the file a second time; after a failed
        // rename the temporary file is still removed there.
        f_ = nullptr;
    }
    if (!error_.empty()) return error_;
    int r = renameHook ? renameHook(temp_.c_str(), path_.c_str())
                       : std::rename(temp_.c_str(), path_.c_str());
    if (r != 0) {
        error_ = reason();
        return error_;
    }
    committed_ = true;
    return {};
}

std::string WriteFileAtomically(const std::string& path, std::string_view data) {
    AtomicFileWriter w(path);
    w.write(data);
    return w.commit();
}

} // namespace veltrim
