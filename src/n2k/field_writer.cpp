/*
 * Appends a PGN's fields to a byte vector, packing bits least significant first. Each typed method
 * records a trace entry, then clamps or encodes its value. It hands the raw bits to put, which
 * packs them and keeps the running bit count.
 */
#include "n2k/field_writer.hpp"

#include <cmath>

namespace veltrim::n2k {

std::uint64_t FieldWriter::unsignedMax(int bits) {
    // For example, 8 bits gives 252 (253..255 kept as codes), 4 bits gives 13, and 2 bits gives 2.
    const std::uint64_t all = bits >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << bits) - 1;
    // Eight bits and more keep three codes at the top, four to seven bits two,
    // two and three bits one.
    return bits >= 8 ? all - 3 : bits >= 4 ? all - 2 : all - 1;
}

std::int64_t FieldWriter::signedMax(int bits) {
    const std::int64_t all = bits >= 64 ? INT64_MAX : (std::int64_t(1) << (bits - 1)) - 1;
    // For example, 16 bits gives 32764, leaving 32765..32767 as codes; fields narrower than eight
    // bits keep two.
    return bits >= 8 ? all - 3 : all - 2;
}

void FieldWriter::put(std::uint64_t raw, int bits) {
    // Most fields start and end on a byte: little-endian bytes at once.
    if (bits_ % 8 == 0 && bits % 8 == 0) {
        for (int done = 0; done < bits; done += 8) out_.push_back(std::uint8_t(raw >> done));
        bits_ += bits;
        return;
    }
    for (int done = 0; done < bits;) {
        const int bit = bits_ % 8;
        // A new byte starts at zero, so bits ORed in later land beside those already there.
        if (bit == 0) out_.push_back(0);
        const int take = std::min(8 - bit, bits - done);
        // take is at most 8, so the 32-bit mask is wide enough; for example, 3 bits starting at
        // bit 5 fill bits 5..7 of the last byte.
        const std::uint64_t part = (raw >> done) & ((1u << take) - 1);
        out_.back() |= std::uint8_t(part << bit);
        done += take;
        bits_ += take;
    }
}

void FieldWriter::unsignedNumber(const char* id, double value, int bits, double resolution) {
    note(id, bits, resolution, false, FieldTrace::Number);
    const std::uint64_t all = bits >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << bits) - 1;
    // "Not available" for an unsigned field is every bit of the field set.
    if (!std::isfinite(value)) return put(all, bits);
    const double raw = std::round(value / resolution);
    const std::uint64_t max = unsignedMax(bits);
    // A negative value writes 0, and one above the maximum writes the maximum, never a reserved
    // code: 300 at resolution 1 in 8 bits writes 252.
    put(raw <= 0 ? 0 : raw >= double(max) ? max : std::uint64_t(raw), bits);
}

void FieldWriter::signedNumber(const char* id, double value, int bits, double resolution) {
    note(id, bits, resolution, true, FieldTrace::Number);
    const std::int64_t top = bits >= 64 ? INT64_MAX : (std::int64_t(1) << (bits - 1)) - 1;
    // "Not available" for a signed field is the top positive value, 0x7FFF for 16 bits.
    if (!std::isfinite(value)) return put(std::uint64_t(top), bits);
    const double raw = std::round(value / resolution);
    // min is the most negative value of the width; values below it clamp there, since only the top
    // codes are kept.
    const std::int64_t max = signedMax(bits), min = -top - 1;
    const std::int64_t v = raw >= double(max) ? max : raw <= double(min) ? min : std::int64_t(raw);
    // These are two's complement bits, and put keeps only the field's low bits, so -1 in 16 bits
    // writes 0xFFFF.
    put(std::uint64_t(v), bits);
}

void FieldWriter::lookup(const char* id, int code, int bits) {
    note(id, bits, 0, false, FieldTrace::Lookup);
    // A negative code writes every bit set.
    put(code < 0 ? ~std::uint64_t(0) : std::uint64_t(code), bits);
}

void FieldWriter::reserved(const char* id, int bits) {
    note(id, bits, 0, false, FieldTrace::Reserved);
    put(~std::uint64_t(0), bits);
}

void FieldWriter::spare(const char* id, int bits) {
    note(id, bits, 0, false, FieldTrace::Spare);
    put(0, bits);
}

void FieldWriter::fixedText(const char* id, std::string_view text, int bytes) {
    note(id, bytes * 8, 0, false, FieldTrace::Text);
    // Shorter text is padded with 0xFF; longer text is cut at `bytes`.
    for (int i = 0; i < bytes; ++i) put(i < int(text.size()) ? std::uint8_t(text[i]) : 0xFF, 8);
}

void FieldWriter::variableText(const char* id, std::string_view text) {
    // Capping at 253 keeps the length byte (text plus two) within 255.
    if (text.size() > 253) text = text.substr(0, 253);
    note(id, int(text.size() + 2) * 8, 0, false, FieldTrace::VariableText);
    put(text.size() + 2, 8);
    put(1, 8);
    for (char c : text) put(std::uint8_t(c), 8);
}

} // namespace veltrim::n2k
