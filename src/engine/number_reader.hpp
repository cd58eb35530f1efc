// Reading numbers typed by the user or found in files: "." or "," as decimal
// separator, locale-free.
#pragma once

#include <optional>
#include <string_view>

namespace veltrim {

// Strict reading with "." as separator: optional blanks, sign, digits, an
// optional fraction and exponent. Nothing else (no "nan", no "inf", no
// thousands separator). A value that a 32-bit float cannot hold is refused.
std::optional<double> StrictToFloat(std::string_view text);

// The tolerant reader of every entry field: texts are cut to 255 characters;
// an empty text gives 0; "4,14" and "4.14" both give 4.14. A text that is not
// a number even after exchanging the separator gives 0, and `valid` (when
// given) is set false so that a window can mark the field.
double ReadValidFloat(std::string_view text, bool* valid = nullptr);

} // namespace veltrim
