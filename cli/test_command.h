// veltron-cli test: a suite of phrases with their expected results, run against a vocabulary.
#pragma once

#include "subcommand.h"

namespace veltron::cli {

TSubcommand AddTestCommand(CLI::App& app);

} // namespace veltron::cli
