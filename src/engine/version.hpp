// The program's version: the project's own (CMakeLists.txt), the one number
// that the caption, the about box, the files written and --version show.
#pragma once

namespace veltrim {

inline constexpr const char* kVersion = VELTRIM_VERSION;

} // namespace veltrim
