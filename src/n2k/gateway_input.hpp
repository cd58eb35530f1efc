// What other devices say on the bus, as they come to us: the lines a client
// writes to our gateway (Yacht Devices RAW frames, with or without the time
// and direction, or Actisense N2K ASCII messages), or CAN frames. A line that
// does not read as either is refused and counted, never guessed at.
//   "18EA23FF 00 EE 00"                     identifier and bytes
//   "17:33:21.107 T 18EA23FF 00 EE 00"      the same, timed, T (to the bus) or R
//   "A173321.107 FF236 0EA00 00EE00"        source FF, destination 23, priority 6
#pragma once

#include "n2k/can_frame.hpp"
#include "nmea/incoming.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string_view>

namespace veltrim::n2k {

std::optional<CanFrame> ParseYachtDevicesRawLine(std::string_view line);
std::optional<Message> ParseActisenseAsciiLine(std::string_view line);

// A frame read as a whole message: the priority, the PGN (an addressed one
// without its destination byte), the source, the destination (255 for a
// PGN that is not addressed), the frame's bytes.
Message MessageOfFrame(const CanFrame& frame);

// What each client writes, cut into lines and read in either gateway form.
// Lines of at most 80 characters: a longer one is refused whole.
class GatewayReader {
public:
    void feed(int client, std::string_view bytes, const std::function<void(const Message&)>& message);
    void forget(int client) { assemblers_.erase(client); }
    std::uint64_t linesRead() const { return read_; }
    std::uint64_t linesRefused() const { return refused_; }

private:
    void line(std::string_view text, const std::function<void(const Message&)>& message);
    std::map<int, LineAssembler> assemblers_;
    std::uint64_t read_ = 0, refused_ = 0;
};

} // namespace veltrim::n2k
