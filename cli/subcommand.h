// A subcommand of veltron-cli that lives in a file of its own: it adds itself to the command line
// and says how to run once the arguments are parsed.
#pragma once

#include "cli/commands.h"

#include <functional>

namespace CLI {
class App;
} // namespace CLI

namespace veltron::cli {

struct TSubcommand {
    CLI::App* App = nullptr;
    std::function<int(const TStreams& streams)> Run;
};

// Adds --templates (required) and --dictionary to a command that reads a vocabulary; `files` is
// filled as they are parsed, so must outlive the parse.
void AddVocabularyOptions(CLI::App& command, TVocabularyFiles& files);

} // namespace veltron::cli
