// The program's command line, read with QCommandLineParser:
//   veltrimnmea                      the window
//   veltrimnmea --headless [options] the simulator without a window
//   veltrimnmea --check-files        where the program finds its own files
//   veltrimnmea --help | --version
// Every option, its value and its French help come from one table, so that
// --help lists every option the parser knows.
#pragma once

#include "engine/clock.hpp"
#include "config/setup_file.hpp"
#include "n2k/gateway_text.hpp"
#include "session/variations.hpp"

#include <cstdint>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace veltrim {

// Exit codes of the program, in --help and the README.
enum ExitCode : int {
    kExitDone = 0,
    kExitFailed = 1,     // something failed or was lost while running (said on standard error)
    kExitBadInput = 2,   // bad command line, or an input file missing or refused
    kExitInterrupt = 130, // stopped by SIGINT (Ctrl-C), everything whole written
    kExitTerminate = 143, // stopped by SIGTERM or SIGHUP, everything whole written
};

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
    std::string udpHost; // IPv4 dotted, or IPv6 (given in brackets)
    int udpPort = 0;
    // NMEA 2000 as the lines of a gateway: a TCP server and UDP datagrams.
    int n2kTcpPort = 0;
    std::string n2kUdpHost;
    int n2kUdpPort = 0;
    n2k::GatewayFormat n2kFormat = n2k::GatewayFormat::YachtDevicesRaw;
    bool n2kFormatGiven = false; // else the configuration's [N2K] Format, if any
    std::string n2kRecord;       // the gateway lines into a file
    std::string can;             // the SocketCAN interface of the bus (can0, vcan0)
    std::set<std::uint32_t> n2kSilenced; // the PGNs [N2K] keeps quiet (PgnN=0)
    std::string serialDevice;
    int serialBaud = 4800;
    std::string scenario;
    bool nav = false; // NAV from the start: a plotter on --tcp or --serial steers
    std::optional<Variations> variations; // over the configuration's and the settings' boxes
    std::optional<std::uint64_t> seed;    // the instruments' noise (over the configuration's [PANNES] Graine)
};

struct CommandLine {
    enum Kind { Window, Headless, CheckFiles, Help, Version } kind = Window;
    HeadlessOptions headless;
};

// The arguments after the program's name. On error returns nothing and the
// French message for the user in `error` (the usage is printed after it).
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

// The options that follow "--headless".
std::optional<HeadlessOptions> ParseHeadlessOptions(const std::vector<std::string>& args, std::string& error);

// The configuration's [N2K] section under the options: each key counts
// where the command line gave no value for it. A relative Record is taken
// from `configFolder`. "" or the French reason a key is refused.
std::string ApplyNmea2000Setup(const SetupFile::Nmea2000& setup, const std::string& configFolder,
                               HeadlessOptions& options);

// What --help prints: every option, the exit codes and the signals.
std::string UsageText();
// "veltrimnmea 4.6"
std::string VersionText();

} // namespace veltrim
