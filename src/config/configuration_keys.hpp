// What a configuration file holds that the program does not read: keys and
// sections it does not know, and keys or sections written twice. They are
// said, never refused: the file is read as always and they stay in it when
// it is saved again.
#pragma once

#include "config/ini_document.hpp"

#include <string>
#include <vector>

namespace veltrim {

// One French line per key or section, in line order ("ligne 12 : clé iFoo
// inconnue dans [Parametres], ignorée"), at most `maxLines` of them and then
// how many more. `ini` is read as "Ouvrir" reads a configuration.
std::vector<std::string> UnreadConfigurationKeys(const IniDocument& ini, std::size_t maxLines = 20);

} // namespace veltrim
