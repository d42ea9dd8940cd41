// veltron-cli forms: dictionary objects (stems and case endings) from nominatives.
#pragma once

#include "cli/subcommand.h"

namespace veltron::cli {

TSubcommand AddFormsCommand(CLI::App& app);

} // namespace veltron::cli
