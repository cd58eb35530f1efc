// libFuzzer target: any bytes as a configuration file, read into a whole
// simulator, then a few seconds of sailing from it.
#include "session/configuration.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {
// Answers every prompt at once: no message is shown, confirmations and file or folder choices come
// back as empty strings, so loading never waits for a user.
struct SilentPrompts : veltrim::UserPrompts {
    void showMessage(const std::string&) override {}
    std::string GetConfirmation(const std::string&) override { return ""; }
    std::string chooseSaveFile(const std::string&, const std::string&, const std::string&, const std::string&) override { return {}; }
    std::string chooseOpenFile(const std::string&, const std::string&, const std::string&) override { return {}; }
    std::string chooseFolder(const std::string&, const std::string&) override { return {}; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace veltrim;
    VirtualScheduler scheduler;
    ManualClock clock;
    SilentPrompts prompts;
    Run sim(scheduler);
    NmeaModule nmea(sim, clock);
    ParametersDialog params(sim, prompts);
    Configuration config(sim, nmea, params, prompts);
    sim.create();
    IniDocument ini = IniDocument::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    config.LoadConfig(ini);
    // WriteConfig writes into a copy, so the parsed document stays as it was read.
    IniDocument out = ini;
    config.WriteConfig(out);
    sim.start();
    scheduler.advance(3000);
    // Only a non-finite latitude or heading after three simulated seconds counts as a failure;
    // std::abort makes libFuzzer keep the input that caused it.
    if (!std::isfinite(sim.st.currentPosition.lat) || !std::isfinite(sim.st.headingTrue)) std::abort();
    return 0;
}
