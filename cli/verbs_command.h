// veltron-cli verbs: the command forms of verbs (imperatives, first person) from infinitives.
#pragma once

#include "cli/subcommand.h"

namespace veltron::cli {

TSubcommand AddVerbsCommand(CLI::App& app);

} // namespace veltron::cli
