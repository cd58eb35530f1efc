#include "app/line_output.hpp"

#include "app/stop_signals.hpp"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrim {

LineOutput::LineOutput(int fd, bool owned, std::string eol, std::size_t bufferBytes)
    : fd_(fd), owned_(owned), eol_(std::move(eol)), capacity_(bufferBytes) {
    struct stat st {};
    regular_ = ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
    if (regular_) whole_ = ::lseek(fd_, 0, SEEK_CUR);
    buffer_.reserve(capacity_);
}

LineOutput::~LineOutput() { close(); }

bool LineOutput::add(std::string_view line) {
    if (error_) return false;
    if (buffer_.size() + line.size() + eol_.size() > capacity_ && !flush()) return false;
    buffer_ += line;
    buffer_ += eol_;
    return true;
}

bool LineOutput::flushIfDue() {
    if (error_ || buffer_.empty()) return !error_;
    // The clock is read every 64th line: a day at full speed sends ten
    // million of them. The run's one-second timer flushes in any case.
    if (++sinceClock_ < 64) return true;
    sinceClock_ = 0;
    if (std::chrono::steady_clock::now() - lastWrite_ < std::chrono::seconds(1)) return true;
    return flush();
}

std::size_t LineOutput::nextWriteLength(std::size_t done) const {
    if (!regular_) return buffer_.size() - done;
    return WholeLinesWithinPage(buffer_, done, std::size_t(whole_) + done);
}

// Writes buffer_ from `done` on; a short write is continued, a descriptor
// that would block is waited for, a signal stops at the end of a line.
bool LineOutput::writeAll(std::size_t& done) {
    bool stopping = false;
    while (done < buffer_.size()) {
        // Once the program is asked to stop, a pipe or a terminal that takes
        // nothing for a second gets no more: the write would wait for ever.
        // A regular file never waits and receives everything.
        if (!regular_ && StopSignals::received()) {
            stopping = true;
            pollfd p{fd_, POLLOUT, 0};
            if (abandoned_ || ::poll(&p, 1, 1000) <= 0) {
                abandoned_ = true;
                break;
            }
        }
        const ssize_t n = ::write(fd_, buffer_.data() + done, nextWriteLength(done));
        if (n > 0) {
            done += std::size_t(n);
            continue;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (errno != EINTR && !stopping) {
                pollfd p{fd_, POLLOUT, 0};
                ::poll(&p, 1, 1000);
            }
            continue;
        }
        error_ = n < 0 ? errno : EIO;
        return false;
    }
    return true;
}

bool LineOutput::flush() {
    if (error_) return false;
    if (buffer_.empty()) return true;
    std::size_t done = 0;
    const bool ok = writeAll(done);
    lastWrite_ = std::chrono::steady_clock::now();
    if (!ok && regular_) {
        // What reached the file up to its last line end stays; the torn rest goes.
        const std::size_t lastEol = done == 0 ? std::string::npos : buffer_.rfind('\n', done - 1);
        const off_t keep = whole_ + off_t(lastEol == std::string::npos ? 0 : lastEol + 1);
        if (::ftruncate(fd_, keep) == 0) whole_ = keep;
    } else if (regular_) {
        whole_ += off_t(done);
    }
    buffer_.clear();
    return ok;
}

bool LineOutput::close() {
    const bool ok = flush();
    if (owned_ && fd_ >= 0) {
        if (::close(fd_) != 0 && !error_ && errno != EINTR) error_ = errno;
        fd_ = -1;
    }
    return ok && !error_;
}

std::size_t WholeLinesWithinPage(const std::string& lines, std::size_t from, std::size_t fileOffset) {
    constexpr std::size_t kPage = 4096;
    const std::size_t left = lines.size() - from;
    const std::size_t room = std::min(left, kPage - fileOffset % kPage);
    std::size_t end = lines.rfind('\n', from + room - 1);
    if (end != std::string::npos && end >= from) return end + 1 - from;
    end = lines.find('\n', from + room);
    return end == std::string::npos ? left : end + 1 - from;
}

int OpenOutputFile(const std::string& path) {
    // O_NONBLOCK for the open only: a FIFO without a reader gives ENXIO at
    // once, a device never waits for its carrier.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return -1;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    std::error_code ec1, ec2;
    const auto ca = std::filesystem::weakly_canonical(std::filesystem::absolute(a, ec1), ec1);
    const auto cb = std::filesystem::weakly_canonical(std::filesystem::absolute(b, ec2), ec2);
    return !ec1 && !ec2 && ca == cb;
}

} // namespace veltrim
