// Sentences to a file descriptor in whole lines only: they are held in a
// buffer of whole lines and written at line boundaries, so that whatever
// stops the program (a kill, a full disk, a closed pipe) the destination ends
// at the end of a line. After a failed write to a regular file the file is
// cut back to its last whole line.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace veltrim {

class LineOutput {
public:
    // `eol` ends each line ("\r\n" for recordings, "\n" for standard output).
    // The descriptor is closed at the end when `owned`.
    LineOutput(int fd, bool owned, std::string eol, std::size_t bufferBytes = 64 * 1024);
    ~LineOutput();
    LineOutput(const LineOutput&) = delete;
    LineOutput& operator=(const LineOutput&) = delete;

    // Adds one line, writing the buffer first when the line would not fit.
    // False once the output has failed.
    bool add(std::string_view line);
    // Writes what is held. False when the write failed (see `error`). Once a
    // stop signal came, a pipe that takes nothing for a second is left with
    // what it took: the program is stopping.
    bool flush();
    // Writes what is held when the last write is a second old or more.
    bool flushIfDue();
    // Closes an owned descriptor; false when closing failed.
    bool close();

    bool failed() const { return error_ != 0; }
    int error() const { return error_; } // errno of the failure
    bool pending() const { return !buffer_.empty(); }

private:
    bool writeAll(std::size_t& done);
    std::size_t nextWriteLength(std::size_t done) const;
    int fd_;
    bool owned_;
    bool regular_ = false;
    std::string eol_;
    std::size_t capacity_;
    std::string buffer_;
    off_t whole_ = 0; // where the last whole line ends in a regular file
    int error_ = 0;
    bool abandoned_ = false; // stopping, and the reader took nothing for a second
    std::chrono::steady_clock::time_point lastWrite_ = std::chrono::steady_clock::now();
    unsigned sinceClock_ = 0; // lines since the clock was last read
};

// How much of `lines` from `from` one write to a regular file takes, the
// write starting at `fileOffset`: what ends a line and stays within one page
// of the file, or else the one line that crosses the page boundary. The
// kernel copies a write page by page and a kill stops it only between two
// pages, so such a write lands whole or not at all, and a kill can tear no
// more than a line crossing a boundary while it is being copied.
std::size_t WholeLinesWithinPage(const std::string& lines, std::size_t from, std::size_t fileOffset);

// Opens an output file without ever waiting: a FIFO that nobody reads is
// refused (ENXIO) instead of blocking the open. Returns the descriptor, or
// -1 with errno set.
int OpenOutputFile(const std::string& path);

// True when the two paths name the same file (by device and inode when
// both exist, else by their absolute, normalised form).
bool SameFile(const std::string& a, const std::string& b);

} // namespace veltrim
