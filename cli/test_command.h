// veltron-cli test: a suite of phrases with their expected results, run against a vocabulary.
#pragma once

#include "cli/subcommand.h"

namespace veltron::cli {

TSubcommand AddTestCommand(CLI::App& app);

} // namespace veltron::cli
