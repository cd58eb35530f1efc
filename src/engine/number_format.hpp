// Number-to-text rules shared by the read-outs, the NMEA fields and the files.
// Always "." as decimal separator, whatever the locale.
#pragma once

#include <string>

namespace veltrim {

// Nearest integer, halves to the even neighbour.
double RoundHalfEven(double x);

// fixed(P,D): at most P significant digits, exactly D decimals. A value whose
// integer part needs more than P digits comes out in exponent form. A value
// that is not finite gives an empty text.
std::string FormatFixed(double value, int precision, int decimals);

// General notation: the shortest of fixed or exponent form with at most 15
// significant digits and no trailing zeros ("1.5", "2.29999995231628", "1E20").
std::string FormatGeneral(double value);

} // namespace veltrim
