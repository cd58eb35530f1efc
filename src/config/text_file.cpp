/*
 * Reads files for text and turns their bytes into UTF-8, with errno values put into French reasons
 * for the messages. ReadTextFile checks the path with stat, reads it whole within a size limit,
 * and leaves the reason of a failure in its why argument, the path shown through ShownText.
 * TextToUtf8 decodes bytes as UTF-16 when they start with a byte-order mark, keeps valid UTF-8, or
 * converts Windows-1252 line by line, then drops a leading UTF-8 mark. LooksLikeText lets a caller
 * tell binary data from text before decoding.
 */
#include "config/text_file.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrim {

std::string FrenchReason(int error) {
    switch (error) {
    case ENOSPC: return "disque plein";
    case EDQUOT: return "quota dépassé";
    case EACCES: case EPERM: return "permission refusée";
    case EROFS: return "système de fichiers en lecture seule";
    case ENOENT: return "fichier ou dossier introuvable";
    case ENOTDIR: return "un élément du chemin n'est pas un dossier";
    case EISDIR: return "c'est un dossier";
    case ELOOP: return "boucle de liens symboliques";
    case ENAMETOOLONG: return "nom trop long";
    case EIO: return "erreur d'entrée-sortie";
    case EBUSY: return "ressource occupée";
    case EMFILE: case ENFILE: return "trop de fichiers ouverts";
    case EFBIG: return "taille de fichier maximale atteinte";
    case EPIPE: return "plus personne ne lit (tube fermé)";
    case ENXIO: return "aucun lecteur à l'autre bout";
    // Other codes take strerror's text, in whatever language the C library gives it.
    default: return std::strerror(error);
    }
}

bool IsValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t extra;
        // The lead byte sets how many continuation bytes follow; 0x80..0xC1 and 0xF5..0xFF as lead
        // bytes are refused.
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
        // A sequence cut off by the end fails: a lone "\xC3" needs one more byte and has none.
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
        // Bytes below 0xA0 go through the table; 0xA0..0xFF are their own code point, e.g. 0xE9
        // becomes U+00E9, written C3 A9.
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
    // Starts past the byte-order mark; an odd last byte is dropped.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        char32_t u = unit(i);
        // A high surrogate joins a following low one: D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600. A surrogate without its partner becomes U+FFFD.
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
    // FF FE marks little-endian, FE FF big-endian.
    return b.size() >= 2 && ((b[0] == '\xFF' && b[1] == '\xFE') || (b[0] == '\xFE' && b[1] == '\xFF'));
}

} // namespace

std::string TextToUtf8(std::string_view bytes) {
    std::string text;
    if (hasUtf16Mark(bytes)) {
        text = Utf16ToUtf8(bytes, bytes[0] == '\xFE');
    } else if (IsValidUtf8(bytes)) {
        text = std::string(bytes);
    } else {
        text.reserve(bytes.size());
        // Each line, its '\n' included, is judged alone, so in a file mixing UTF-8 and
        // Windows-1252 lines only the latter are converted.
        for (std::size_t pos = 0; pos < bytes.size();) {
            auto lf = bytes.find('\n', pos);
            std::size_t end = lf == std::string_view::npos ? bytes.size() : lf + 1;
            std::string_view line = bytes.substr(pos, end - pos);
            text += IsValidUtf8(line) ? std::string(line) : Windows1252ToUtf8(line);
            pos = end;
        }
    }
    // Removed after decoding, so a UTF-8 mark is dropped whichever branch produced the text.
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    return text;
}

bool LooksLikeText(std::string_view bytes) {
    // UTF-16 text of ASCII letters holds zero bytes, so the mark exempts it from the NUL test that
    // flags binary data.
    return hasUtf16Mark(bytes) || bytes.find('\0') == std::string_view::npos;
}

// Escapes C0 controls, DEL and UTF-8 C1 controls as \xHH, so a newline shows as \x0A and a file
// name in a message cannot drive the terminal.
std::string ShownText(std::string_view text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    auto escape = [&](unsigned char c) {
        out += "\\x";
        out += hex[c >> 4];
        out += hex[c & 15];
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // C1 controls in UTF-8 (U+0080..U+009F, CSI among them) drive terminals too.
        const bool c1 = c == 0xC2 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80;
        if (c1) {
            escape(c);
            escape(static_cast<unsigned char>(text[++i]));
        } else if (c < 0x20 || c == 0x7F) {
            escape(c);
        } else {
            out += text[i];
        }
    }
    return out;
}

std::optional<std::string> ReadTextFile(const std::string& path, std::size_t maxBytes, std::string* why) {
    auto refuse = [&](const std::string& reason) -> std::optional<std::string> {
        if (why) *why = "Impossible de lire le fichier " + ShownText(path) + " : " + reason + ".";
        return std::nullopt;
    };
    // Cleared first, so a caller can tell a missing file (no value, empty why) from a refusal (no
    // value, a reason).
    if (why) why->clear();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) {
            // A link that leads nowhere is missing too, but say so.
            struct stat ls {};
            if (::lstat(path.c_str(), &ls) == 0) return refuse("lien symbolique vers un fichier absent");
            // A plain missing file gives no reason.
            return std::nullopt;
        }
        return refuse(FrenchReason(errno));
    }
    if (S_ISDIR(st.st_mode)) return refuse(FrenchReason(EISDIR));
    if (!S_ISREG(st.st_mode)) return refuse("ce n'est pas un fichier ordinaire");
    // Checked before reading and again while reading, as the file may grow in between.
    if (std::size_t(st.st_size) > maxBytes) return refuse("fichier trop volumineux");
    // O_NOCTTY and O_NONBLOCK keep open from taking a terminal or waiting on a FIFO should the
    // path change after stat; O_CLOEXEC keeps the descriptor out of child processes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return refuse(FrenchReason(errno));
    std::string bytes;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // A read interrupted by a signal is retried.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // errno is saved before close, which may change it.
            const int e = errno;
            ::close(fd);
            return refuse(FrenchReason(e));
        }
        if (n == 0) break;
        bytes.append(buf, std::size_t(n));
        // With maxBytes at 100, reaching 101 bytes refuses the file.
        if (bytes.size() > maxBytes) {
            ::close(fd);
            return refuse("fichier trop volumineux");
        }
    }
    ::close(fd);
    return bytes;
}

} // namespace veltrim
