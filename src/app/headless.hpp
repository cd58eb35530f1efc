// The simulator without a window: for testing plotters on servers and in CI.
// The options, exit codes and signals are those of command_line.hpp. With a
// scenario the run starts at its SIMULER line and ends at its FIN line (or
// after --duration); without one it starts at once.
//
// A run goes in named steps: the inputs are read and checked (nothing is
// written before they all are), the outputs are opened (never waiting on
// one), the boat sails, then the run reports and gives its exit code.
#pragma once

#include "app/command_line.hpp"

namespace veltrim {

int RunHeadless(const HeadlessOptions& options);

} // namespace veltrim
