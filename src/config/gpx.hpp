// Routes from GPX files, as OpenCPN and most plotters export them: the first
// <rte> with its <rtept>, or else the <wpt> of the file in their order.
#pragma once

#include "engine/route.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace veltrim {

// The route of a GPX text; nullopt and a French message naming the line in
// `error` when the text is not a GPX route. `source` names it in messages.
std::optional<Route> ParseGpx(std::string_view text, const std::string& source, std::string& error);
// The route of a GPX file (unreadable files are refused by name, as ever).
std::optional<Route> ReadGpxFile(const std::string& path, std::string& error);

} // namespace veltrim
