// veltron-cli lint: the traps of a vocabulary, one finding per line, as text or JSON.
#pragma once

#include "cli/subcommand.h"

namespace veltron::cli {

TSubcommand AddLintCommand(CLI::App& app);

} // namespace veltron::cli
