// The command line of veltron-cli: parses the arguments and runs the command they name.
#pragma once

#include "cli/commands.h"

#include <string>
#include <vector>

namespace veltron::cli {

// args are the arguments after the program name, in UTF-8. Help and usage errors are written to
// the given streams; the result is the program's exit status (usage errors give kExitFailure).
int RunCli(std::vector<std::string> args, const TStreams& streams);

} // namespace veltron::cli
