#include "config/ini_document.hpp"

#include "config/atomic_file.hpp"
#include "config/text_file.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace veltrim {

namespace {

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

bool IsValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t extra;
        if (c < 0x80)
            extra = 0;
        else if (c >= 0xC2 && c <= 0xDF)
            extra = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            extra = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            extra = 3;
        else
            return false;
        if (s.size() - i <= extra) return false;
        for (std::size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
    // 0x80..0x9F of Windows-1252; the rest of the upper half is Latin-1.
    static const char16_t high[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                      0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        unsigned char c = static_cast<unsigned char>(ch);
        char32_t u = c < 0x80 ? c : c < 0xA0 ? high[c - 0x80] : c;
        if (u < 0x80) {
            out += char(u);
        } else if (u < 0x800) {
            out += char(0xC0 | (u >> 6));
            out += char(0x80 | (u & 0x3F));
        } else {
            out += char(0xE0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        }
    }
    return out;
}

namespace {

// UTF-16 text with its byte-order mark (Notepad's "Unicode") as UTF-8; a
// lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size() / 2);
    auto unit = [&](std::size_t i) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? char32_t(a << 8 | b) : char32_t(b << 8 | a);
    };
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        char32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF) {
            u = 0x10000 + ((u - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            u = 0xFFFD;
        }
        if (u < 0x80) {
            out += char(u);
        } else if (u < 0x800) {
            out += char(0xC0 | (u >> 6));
            out += char(0x80 | (u & 0x3F));
        } else if (u < 0x10000) {
            out += char(0xE0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        } else {
            out += char(0xF0 | (u >> 18));
            out += char(0x80 | ((u >> 12) & 0x3F));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        }
    }
    return out;
}

bool hasUtf16Mark(std::string_view b) {
    return b.size() >= 2 && ((b[0] == '\xFF' && b[1] == '\xFE') || (b[0] == '\xFE' && b[1] == '\xFF'));
}

} // namespace

IniDocument IniDocument::Parse(std::string_view bytes) {
    IniDocument d;
    // Each line is UTF-8 when it is valid UTF-8 and Windows-1252 otherwise, so
    // that one line typed in another editor cannot turn the accents of the
    // whole file.
    std::string text;
    if (hasUtf16Mark(bytes)) {
        text = Utf16ToUtf8(bytes, bytes[0] == '\xFE');
    } else if (IsValidUtf8(bytes)) {
        text = std::string(bytes);
    } else {
        text.reserve(bytes.size());
        for (std::size_t pos = 0; pos < bytes.size();) {
            auto lf = bytes.find('\n', pos);
            std::size_t end = lf == std::string_view::npos ? bytes.size() : lf + 1;
            std::string_view line = bytes.substr(pos, end - pos);
            text += IsValidUtf8(line) ? std::string(line) : Windows1252ToUtf8(line);
            pos = end;
        }
    }
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    auto firstLf = text.find('\n');
    d.eol_ = firstLf != std::string::npos && firstLf > 0 && text[firstLf - 1] == '\r' ? "\r\n" : "\n";
    if (firstLf == std::string::npos) d.eol_ = "\r\n";
    std::size_t pos = 0;
    while (pos < text.size()) {
        auto lf = text.find('\n', pos);
        std::size_t end = lf == std::string::npos ? text.size() : lf;
        std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        d.lines_.push_back({std::move(line), -1});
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
            sectionIndex_.emplace(lower(*name), current);
        } else if (current >= 0 && !isComment(l.text)) {
            auto eq = l.text.find('=');
            if (eq != std::string::npos) {
                sections_[current].keys.emplace(lower(trim(std::string_view(l.text).substr(0, eq))), i);
                sections_[current].lastLine = i;
            }
        }
        l.section = current;
    }
}

int IniDocument::findSection(std::string_view name) const {
    auto it = sectionIndex_.find(lower(name));
    return it == sectionIndex_.end() ? -1 : it->second;
}

bool IniDocument::hasSection(std::string_view section) const { return findSection(section) >= 0; }

std::optional<std::size_t> IniDocument::lineOf(std::string_view section, std::string_view key) const {
    int s = findSection(section);
    if (s < 0) return std::nullopt;
    auto it = sections_[s].keys.find(lower(key));
    if (it == sections_[s].keys.end()) return std::nullopt;
    return it->second + 1;
}

std::optional<std::string> IniDocument::get(std::string_view section, std::string_view key) const {
    int s = findSection(section);
    if (s < 0) return std::nullopt;
    auto it = sections_[s].keys.find(lower(key));
    if (it == sections_[s].keys.end()) return std::nullopt;
    const std::string& l = lines_[it->second].text;
    return std::string(trim(std::string_view(l).substr(l.find('=') + 1)));
}

void IniDocument::set(std::string_view section, std::string_view key, std::string_view value) {
    int s = findSection(section);
    if (s >= 0) {
        auto it = sections_[s].keys.find(lower(key));
        if (it != sections_[s].keys.end()) {
            std::string& l = lines_[it->second].text;
            l = l.substr(0, l.find('=') + 1) + std::string(value);
            return;
        }
        // A new key goes after the last key of its section.
        std::size_t at = sections_[s].lastLine + 1;
        lines_.insert(lines_.begin() + long(at), Line{std::string(key) + "=" + std::string(value), s});
        index();
        return;
    }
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
        if (error && !why.empty()) *error = why;
        return {};
    }
    // Text files hold no NUL byte; UTF-16 without its mark, or a binary file,
    // would read as nothing at all.
    if (!hasUtf16Mark(*bytes) && bytes->find('\0') != std::string::npos) {
        if (error) *error = "Le fichier " + path + " n'est pas un fichier texte lisible (encodage inconnu).";
        return {};
    }
    return Parse(*bytes);
}

std::string IniDocument::Save(const std::string& path) const { return WriteFileAtomically(path, text()); }

} // namespace veltrim
