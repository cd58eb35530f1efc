// The payload of one PGN, written field after field, least significant bit
// first as NMEA 2000 packs them. A number goes out at its resolution; a value
// that is not finite is written as "not available" (all ones for an unsigned
// field, the highest positive value for a signed one), never as a made-up
// number; a value beyond the field's range is written at the end of the range,
// below the codes kept for "out of range" and "not available".
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace veltrim::n2k {

// What a builder wrote, field by field: lets a test lay each PGN beside the
// public database of PGNs.
struct FieldTrace {
    const char* id;
    int bits;
    double resolution; // 0 for what is not a number (lookups, reserved bits, text)
    bool isSigned;
    enum Kind { Number, Lookup, Reserved, Spare, Text, VariableText } kind;
};

class FieldWriter {
public:
    explicit FieldWriter(std::vector<std::uint8_t>& out, std::vector<FieldTrace>* trace = nullptr)
        : out_(out), trace_(trace) {
        out_.clear();
    }

    void unsignedNumber(const char* id, double value, int bits, double resolution);
    void signedNumber(const char* id, double value, int bits, double resolution);
    // A code of a lookup table; -1 for "not available".
    void lookup(const char* id, int code, int bits);
    void reserved(const char* id, int bits); // all ones
    void spare(const char* id, int bits);    // all zeros
    // A text of fixed length, padded with 0xFF.
    void fixedText(const char* id, std::string_view text, int bytes);
    // A text of its own length: a byte of length (the text and these two
    // bytes), a byte of encoding (1: ASCII), the characters, at most 253.
    void variableText(const char* id, std::string_view text);

    // The largest raw value an unsigned field of this width carries as a
    // number; the codes above it say "out of range", "reserved" and "not available".
    static std::uint64_t unsignedMax(int bits);
    static std::int64_t signedMax(int bits);

    int bitCount() const { return bits_; }

private:
    void put(std::uint64_t raw, int bits);
    void note(const char* id, int bits, double resolution, bool isSigned, FieldTrace::Kind kind) {
        if (trace_) trace_->push_back({id, bits, resolution, isSigned, kind});
    }
    std::vector<std::uint8_t>& out_;
    std::vector<FieldTrace>* trace_;
    int bits_ = 0;
};

} // namespace veltrim::n2k
