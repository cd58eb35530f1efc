// NMEA 0183 text: framing, checksum and the field forms shared by all
// sentences. A sentence is "$" talker formatter "," fields "*" checksum, with
// no line terminator: each link adds its own.
#pragma once

#include "engine/clock.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veltrim {

// NMEA limits a sentence to 82 characters including "$" and CR LF.
inline constexpr std::size_t kMaxSentenceLength = 80;

std::string HexByte(std::uint8_t b);
// XOR of the characters strictly between the first "$" (or "!") and the first "*".
std::string ChecksumText(std::string_view sentence);
// "$" + talker + formatter + "," + fields joined by "," + "*" + checksum;
// encapsulated sentences (AIS) start with "!".
std::string FrameSentence(std::string_view talker, std::string_view formatter,
                          const std::vector<std::string>& fields, char start = '$');

// ddmm.mmmmm and its letter; 0 counts as south. dddmm.mmmmm from a longitude
// kept in 0..360 east. Minutes that round to 60 carry into the degrees.
std::string FormatLat(double lat, int decimals = 5);
char LatLetter(double lat);
std::string FormatLong(double lon, int decimals = 5);
char LongLetter(double lon);

// A heading, course or bearing in 0 <= x < 360 after rounding to D decimals
// (receivers refuse -0.20 and 360.00); empty when not finite.
std::string AngleField(double degrees, int precision, int decimals);

// A number field: fixed(P,D), except that a value too wide for P digits keeps
// all its integer digits; an NMEA field is never in exponent form.
std::string FieldNumber(double value, int precision, int decimals);

// A duration given as h.mmss (hours, then minutes and seconds as decimals)
// written hhmmss.ss, as ZTG's time to go; beyond 99 h it stays at
// 995959.99, and a value that is not a number is an empty field.
std::string TimeToGoField(double packedHours);

// Time of day hhmmss.00 of local time + offset (hours), wrapped into 0..24 h;
// `dayShift` tells how many days the wrap moved the date.
std::string utcTimeText(const LocalTime& local, double tuOffsetHours, int* dayShift = nullptr);
// ddmmyy of a date.
std::string sentenceDateText(int year, int month, int day);

// The letter of the UTF-8 sequence C3 `second` (U+00C0..U+00FF) without its
// accent, in its own case ("é" gives 'e'); 0 for × and ÷ and anything else.
char LatinLetter(unsigned char second);

// A name made safe for NMEA: accented Latin letters lose their accent ("Île"
// gives "Ile"), characters that NMEA reserves ($ * , ! \ ^ ~), control
// characters and other non-ASCII become "_".
std::string SafeNmeaName(std::string_view name);

} // namespace veltrim
