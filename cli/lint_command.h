// veltron-cli lint: the traps of a vocabulary, one finding per line, as text or JSON.
#pragma once

#include "commands.h"

#include <functional>

namespace CLI {
class App;
} // namespace CLI

namespace veltron::cli {

// A subcommand added to the command line, and how to run it once it has been parsed.
struct TSubcommand {
    CLI::App* App = nullptr;
    std::function<int(const TStreams& streams)> Run;
};

TSubcommand AddLintCommand(CLI::App& app);

} // namespace veltron::cli
