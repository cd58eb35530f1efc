/*
 * Keeps the file as a list of lines and rebuilds an index of sections and key lines from them
 * after each change that adds or removes a line. The readers get, lineOf and hasSection mark
 * sections and key lines as asked, in mutable state. unread reports what stayed unmarked or was
 * repeated. A rebuild clears these marks, so a set that adds a line, or a remove, makes everything
 * read so far count as unread.
 */
#include "config/ini_document.hpp"

#include "config/atomic_file.hpp"
#include "config/text_file.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace veltrim {

namespace {

// Only ASCII letters are lowered, so É and é name different keys.
std::string lower(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return r;
}

std::string_view trim(std::string_view s) {
    const char* blanks = " \t\r\n";
    auto b = s.find_first_not_of(blanks);
    if (b == std::string_view::npos) return {};
    auto e = s.find_last_not_of(blanks);
    return s.substr(b, e - b + 1);
}

// "[name]" gives name; anything else gives nullopt.
std::optional<std::string_view> sectionName(std::string_view line) {
    std::string_view t = trim(line);
    // Text after the first "]" is ignored, and "[]" gives an empty name. A line like "[abc" with
    // no "]" is not a header.
    if (t.size() < 2 || t.front() != '[') return std::nullopt;
    auto close = t.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return trim(t.substr(1, close - 1));
}

bool isComment(std::string_view line) {
    std::string_view t = trim(line);
    return t.empty() || t.front() == ';' || t.front() == '#';
}

} // namespace

IniDocument IniDocument::Parse(std::string_view bytes) {
    IniDocument d;
    const std::string text = TextToUtf8(bytes);
    auto firstLf = text.find('\n');
    // Line ends follow the first line: CR LF if its LF has a CR before it, else LF. A text with no
    // LF at all, the empty one included, gets CR LF.
    d.eol_ = firstLf != std::string::npos && firstLf > 0 && text[firstLf - 1] == '\r' ? "\r\n" : "\n";
    if (firstLf == std::string::npos) d.eol_ = "\r\n";
    std::size_t pos = 0;
    while (pos < text.size()) {
        auto lf = text.find('\n', pos);
        std::size_t end = lf == std::string::npos ? text.size() : lf;
        std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        d.lines_.push_back({std::move(line), -1});
        // A text that ends with a line end gives no empty last line. text() writes a line end
        // after every line, so that ending round-trips, and a missing final one is added on
        // saving.
        pos = end + 1;
    }
    d.index();
    return d;
}

void IniDocument::index() {
    sections_.clear();
    sectionIndex_.clear();
    int current = -1;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        Line& l = lines_[i];
        if (auto name = sectionName(l.text)) {
            sections_.push_back({std::string(*name), i, i, {}});
            current = int(sections_.size()) - 1;
            // emplace keeps an existing entry, so a repeated section name still points to its
            // first section.
            sectionIndex_.emplace(lower(*name), current);
        } else if (current >= 0 && !isComment(l.text)) {
            auto eq = l.text.find('=');
            if (eq != std::string::npos) {
                // Only lines with "=" inside a section are keys; lines before the first header
                // belong to no section. A repeated key keeps its first line in the map, and the
                // later line goes to duplicates.
                if (!sections_[current].keys.emplace(lower(trim(std::string_view(l.text).substr(0, eq))), i).second)
                    sections_[current].duplicates.push_back(i);
                // lastLine moves on with each key line, duplicates included. It starts at the
                // header, so a key added to a section that has no keys goes right under the
                // header.
                sections_[current].lastLine = i;
            }
        }
        l.section = current;
    }
    // Each rebuild forgets which lines were asked for, and the rebuilt sections lose their asked
    // flags too.
    askedLines_.assign(lines_.size(), false);
}

void IniDocument::markAsked(int section, std::size_t line) const {
    sections_[section].asked = true;
    if (line < askedLines_.size()) askedLines_[line] = true;
}

std::vector<IniDocument::Unread> IniDocument::unread() const {
    std::vector<Unread> out;
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        const Section& sec = sections_[s];
        // A section written twice is read as one: the first header counts.
        const int first = findSection(sec.name);
        // A repeated header is reported only when the first one was asked for. Otherwise the first
        // is already reported as unknown. The keys under a repeated header are never listed.
        if (first != int(s)) {
            if (sections_[first].asked)
                out.push_back({Unread::DuplicateSection, sec.header + 1, sec.name, "", sections_[first].header + 1});
            continue;
        }
        // A section nobody asked for is a single entry; its keys are not listed one by one.
        if (!sec.asked) {
            out.push_back({Unread::UnknownSection, sec.header + 1, sec.name, "", 0});
            continue;
        }
        for (std::size_t line : sec.duplicates) {
            const std::string& t = lines_[line].text;
            const std::string key(trim(std::string_view(t).substr(0, t.find('='))));
            out.push_back({Unread::DuplicateKey, line + 1, sec.name, key, sec.keys.at(lower(key)) + 1});
        }
        for (const auto& [name, line] : sec.keys)
            if (!askedLines_[line]) {
                const std::string& t = lines_[line].text;
                out.push_back({Unread::UnknownKey, line + 1, sec.name, std::string(trim(std::string_view(t).substr(0, t.find('=')))), 0});
            }
    }
    // Each entry is its own header or key line, so no two entries share a line.
    std::sort(out.begin(), out.end(), [](const Unread& a, const Unread& b) { return a.line < b.line; });
    return out;
}

int IniDocument::findSection(std::string_view name) const {
    auto it = sectionIndex_.find(lower(name));
    return it == sectionIndex_.end() ? -1 : it->second;
}

bool IniDocument::hasSection(std::string_view section) const {
    const int s = findSection(section);
    if (s >= 0) sections_[s].asked = true;
    return s >= 0;
}

std::optional<std::size_t> IniDocument::lineOf(std::string_view section, std::string_view key) const {
    int s = findSection(section);
    if (s < 0) return std::nullopt;
    sections_[s].asked = true;
    auto it = sections_[s].keys.find(lower(key));
    if (it == sections_[s].keys.end()) return std::nullopt;
    markAsked(s, it->second);
    return it->second + 1;
}

std::vector<std::string> IniDocument::keys(std::string_view section) const {
    std::vector<std::string> out;
    if (const int s = findSection(section); s >= 0)
        for (const auto& [key, line] : sections_[s].keys) out.push_back(key);
    return out;
}

std::optional<std::string> IniDocument::get(std::string_view section, std::string_view key) const {
    int s = findSection(section);
    if (s < 0) return std::nullopt;
    sections_[s].asked = true;
    auto it = sections_[s].keys.find(lower(key));
    if (it == sections_[s].keys.end()) return std::nullopt;
    markAsked(s, it->second);
    const std::string& l = lines_[it->second].text;
    // The value is everything after the first "=", trimmed: "a = b=c" gives "b=c".
    return std::string(trim(std::string_view(l).substr(l.find('=') + 1)));
}

void IniDocument::set(std::string_view section, std::string_view key, std::string_view value) {
    int s = findSection(section);
    if (s >= 0) {
        auto it = sections_[s].keys.find(lower(key));
        if (it != sections_[s].keys.end()) {
            std::string& l = lines_[it->second].text;
            // The key, its spacing and the "=" stay as written, and the value follows at once:
            // "Speed = 5" set to 7 becomes "Speed =7". No line is added, so there is no rebuild.
            l = l.substr(0, l.find('=') + 1) + std::string(value);
            return;
        }
        // A new key goes after the last key of its section.
        std::size_t at = sections_[s].lastLine + 1;
        lines_.insert(lines_.begin() + long(at), Line{std::string(key) + "=" + std::string(value), s});
        index();
        return;
    }
    // A new section is set apart by one blank line, unless the document already ends with one.
    if (!lines_.empty() && !trim(lines_.back().text).empty()) lines_.push_back({"", -1});
    lines_.push_back({"[" + std::string(section) + "]", -1});
    lines_.push_back({std::string(key) + "=" + std::string(value), -1});
    index();
}

bool IniDocument::remove(std::string_view section, std::string_view key) {
    int s = findSection(section);
    if (s < 0) return false;
    auto it = sections_[s].keys.find(lower(key));
    if (it == sections_[s].keys.end()) return false;
    // Only the key's first line is taken out. A repeat of the key then becomes its line once the
    // index is rebuilt.
    lines_.erase(lines_.begin() + long(it->second));
    index();
    return true;
}

std::string IniDocument::text() const {
    std::string out;
    for (const Line& l : lines_) {
        out += l.text;
        out += eol_;
    }
    return out;
}

IniDocument IniDocument::Load(const std::string& path, std::string* error) {
    std::string why;
    std::optional<std::string> bytes = ReadTextFile(path, kMaxFileBytes, &why);
    if (!bytes) {
        // An empty reason means there was no file: the result is an empty document, and `error` is
        // left as it was.
        if (error && !why.empty()) *error = why;
        // A default document writes CR LF line ends.
        return {};
    }
    if (!LooksLikeText(*bytes)) {
        if (error) *error = "Le fichier " + path + " n'est pas un fichier texte lisible (encodage inconnu).";
        return {};
    }
    return Parse(*bytes);
}

std::string IniDocument::Save(const std::string& path) const { return WriteFileAtomically(path, text()); }

} // namespace veltrim
