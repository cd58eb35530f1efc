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
    default: return std::strerror(error);
    }
}

std::optional<std::string> ReadTextFile(const std::string& path, std::size_t maxBytes, std::string* why) {
    auto refuse = [&](const std::string& reason) -> std::optional<std::string> {
        if (why) *why = "Impossible de lire le fichier " + path + " : " + reason + ".";
        return std::nullopt;
    };
    if (why) why->clear();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) {
            // A link that leads nowhere is missing too, but say so.
            struct stat ls {};
            if (::lstat(path.c_str(), &ls) == 0) return refuse("lien symbolique vers un fichier absent");
            return std::nullopt;
        }
        return refuse(FrenchReason(errno));
    }
    if (S_ISDIR(st.st_mode)) return refuse(FrenchReason(EISDIR));
    if (!S_ISREG(st.st_mode)) return refuse("ce n'est pas un fichier ordinaire");
    if (std::size_t(st.st_size) > maxBytes) return refuse("fichier trop volumineux");
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return refuse(FrenchReason(errno));
    std::string bytes;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int e = errno;
            ::close(fd);
            return refuse(FrenchReason(e));
        }
        if (n == 0) break;
        bytes.append(buf, std::size_t(n));
        if (bytes.size() > maxBytes) {
            ::close(fd);
            return refuse("fichier trop volumineux");
        }
    }
    ::close(fd);
    return bytes;
}

} // namespace veltrim
