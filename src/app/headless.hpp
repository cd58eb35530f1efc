// The simulator without a window: for testing plotters on servers and in CI.
//   veltrimnmea --headless [--config FILE] [--duration SECONDS] [--speed FACTOR|max]
//               [--start YYYY-MM-DDThh:mm:ss] [--stdout] [--record FILE]
//               [--tcp PORT] [--udp ADDRESS:PORT] [--serial DEVICE[:BAUD]] [--scenario FILE] [--nav]
// With a scenario the run starts at its SIMULER line and ends at its FIN line
// (or after --duration); without one it starts at once.
// Exit codes: 0 done, 1 failure while running, 2 bad command line.
#pragma once

#include "engine/clock.hpp"

#include <optional>
#include <string>
#include <vector>

namespace veltrim {

struct HeadlessOptions {
    std::string config;
    std::string polar;    // a polar file read after the configuration
    std::string route;    // a GPX route sailed from the start
    double duration = -1; // simulated seconds; < 0 runs until stopped
    bool max = false;     // virtual time, as fast as the machine allows
    double speed = 1;
    std::optional<LocalTime> start;
    bool toStdout = false;
    std::string record;
    int tcpPort = 0;
    std::string udpHost;
    int udpPort = 0;
    std::string serialDevice;
    int serialBaud = 4800;
    std::string scenario;
    bool nav = false; // NAV from the start: a plotter on --tcp or --serial steers
};

// Reads the options that follow "--headless"; on error returns the French
// message for the user in `error`.
std::optional<HeadlessOptions> ParseHeadlessOptions(const std::vector<std::string>& args,
                                                    std::string& error);

int RunHeadless(const HeadlessOptions& options);

// What --help prints: every option, the scenario scripts, the exit codes.
extern const char* const kUsage;

} // namespace veltrim
