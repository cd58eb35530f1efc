// INI text as the configuration and settings files use it: sections and
// keys found without regard to letter case, values trimmed on reading and
// written as given, and every line this program does not write (unknown
// sections and keys, comments, blank lines) kept in place on saving.
#pragma once

#include "config/text_file.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace veltrim {

class IniDocument {
public:
    IniDocument() = default;
    // Text as read from a file: UTF-16 with its byte-order mark, else each
    // line UTF-8, or Windows-1252 when it is not valid UTF-8.
    static IniDocument Parse(std::string_view bytes);
    // Reads a file; a missing file gives an empty document. A file that exists
    // but cannot be read (permissions, a folder, a FIFO, a loop of links, more
    // than `kMaxFileBytes`, not text) gives an empty document and a French
    // message naming it and the reason in `error`: callers must then not
    // write over it.
    static IniDocument Load(const std::string& path, std::string* error = nullptr);
    static constexpr std::size_t kMaxFileBytes = 32u << 20;

    std::optional<std::string> get(std::string_view section, std::string_view key) const;
    // 1-based line of the key in the text, for messages.
    std::optional<std::size_t> lineOf(std::string_view section, std::string_view key) const;
    bool hasSection(std::string_view section) const;
    // The keys of a section in lower case, in no order; not marked as read.
    std::vector<std::string> keys(std::string_view section) const;
    // Replaces the value of the key, or adds the key at the end of its
    // section, or adds the section at the end of the document.
    void set(std::string_view section, std::string_view key, std::string_view value);
    // Takes the key's line out; false when there was none.
    bool remove(std::string_view section, std::string_view key);

    // What a reader of the document did not take, in line order: keys met
    // again in a section and sections met again (the first one counts), keys
    // and sections that no reader asked for since the document was read.
    // Each is given once, with its 1-based line; all stay in the document
    // and are saved as they are.
    struct Unread {
        enum Kind { DuplicateKey, DuplicateSection, UnknownKey, UnknownSection } kind;
        std::size_t line = 0;
        std::string section, key;
        std::size_t firstLine = 0; // duplicates: the line that counts
    };
    std::vector<Unread> unread() const;

    std::string text() const; // UTF-8, the document's own line ends
    // Written atomically; "" on success, else the reason in French.
    std::string Save(const std::string& path) const;

private:
    struct Line {
        std::string text;
        int section = -1; // index into sections_ of the section the line lies in
    };
    struct Section {
        std::string name;
        std::size_t header = 0;   // line of "[name]" (npos-like when virtual)
        std::size_t lastLine = 0; // last key line of the section
        std::unordered_map<std::string, std::size_t> keys; // lower-case key -> line
        std::vector<std::size_t> duplicates;                // lines of keys met again
        mutable bool asked = false;
    };
    void markAsked(int section, std::size_t line) const;
    void index();
    int findSection(std::string_view name) const;
    std::vector<Line> lines_;
    std::vector<Section> sections_;
    std::unordered_map<std::string, int> sectionIndex_; // lower-case name -> first section
    std::string eol_ = "\r\n";
    mutable std::vector<bool> askedLines_; // keys a reader asked for, by line
};


} // namespace veltrim
