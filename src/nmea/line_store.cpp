/*
 * Keeps lines as '\n'-terminated text in blocks of about 256 KiB, held in a deque. append writes
 * at the back block. Past maxLines_, dropOldest moves the front block's skip offsets forward and
 * frees the block once all its lines are skipped. forEach and back read from those offsets.
 */
#include "nmea/line_store.hpp"

namespace veltrim {

namespace {
constexpr std::size_t kBlockBytes = 256 * 1024;
}

void LineStore::append(std::string_view line) {
    // A line longer than a block gets a block of its own that is larger than kBlockBytes.
    if (blocks_.empty() || blocks_.back().text.size() + line.size() + 1 > kBlockBytes) {
        blocks_.emplace_back();
        blocks_.back().text.reserve(kBlockBytes);
    }
    Block& b = blocks_.back();
    // A line never holds a line feed of its own.
    const std::size_t at = b.text.size();
    b.text.append(line);
    // Embedded line feeds become spaces, so '\n' alone separates the lines.
    if (line.find('\n') != std::string_view::npos)
        for (std::size_t i = at; i < b.text.size(); ++i)
            if (b.text[i] == '\n') b.text[i] = ' ';
    b.text += '\n';
    b.lines++;
    count_++;
    while (count_ > maxLines_) dropOldest();
}

void LineStore::dropOldest() {
    Block& b = blocks_.front();
    auto end = b.text.find('\n', b.skipBytes);
    b.skipBytes = end + 1;
    b.skip++;
    count_--;
    if (b.skip == b.lines) blocks_.pop_front();
}

void LineStore::clear() {
    blocks_.clear();
    count_ = 0;
}

void LineStore::forEach(const std::function<void(std::string_view)>& f) const {
    for (const Block& b : blocks_) {
        std::string_view t(b.text);
        std::size_t pos = b.skipBytes;
        while (pos < t.size()) {
            auto end = t.find('\n', pos);
            f(t.substr(pos, end - pos));
            pos = end + 1;
        }
    }
}

std::string LineStore::back() const {
    if (blocks_.empty()) return {};
    const std::string& t = blocks_.back().text;
    // Searching from size - 2 passes over the last line's own terminator and finds the one before
    // it.
    auto start = t.rfind('\n', t.size() - 2);
    start = start == std::string::npos ? 0 : start + 1;
    if (&blocks_.back() == &blocks_.front() && start < blocks_.front().skipBytes) return {};
    return t.substr(start, t.size() - 1 - start);
}

} // namespace veltrim
