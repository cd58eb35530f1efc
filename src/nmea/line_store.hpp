// A long list of text lines kept compactly: the text of many lines shares
// large blocks, so a million sentences cost about their own size in memory.
// Past the cap the oldest lines go first.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace veltrim {

class LineStore {
public:
    explicit LineStore(std::size_t maxLines = 1'000'000) : maxLines_(maxLines) {}

    void append(std::string_view line);
    void clear();
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // Calls `f` for every line, oldest first.
    void forEach(const std::function<void(std::string_view)>& f) const;
    std::string back() const;

private:
    struct Block {
        std::string text; // lines, each followed by '\n'
        std::size_t lines = 0;
        std::size_t skip = 0; // lines dropped from the front of this block
        std::size_t skipBytes = 0;
    };
    void dropOldest();
    std::deque<Block> blocks_;
    std::size_t count_ = 0;
    std::size_t maxLines_;
};

} // namespace veltrim
