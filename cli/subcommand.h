// A subcommand of veltron-cli that lives in a file of its own: it adds itself to the command line
// and says how to run once the arguments are parsed.
#pragma once

#include "commands.h"

#include <functional>
#include <string>

namespace CLI {
class App;
} // namespace CLI

namespace veltron::cli {

struct TSubcommand {
    CLI::App* App = nullptr;
    std::function<int(const TStreams& streams)> Run;
};

// The files a command reads its vocabulary from.
struct TVocabularyFiles {
    std::string TemplatesPath;
    std::string DictionaryPath;
    bool HasDictionary = false; // none given: an empty dictionary
};

// Adds --templates (required) and --dictionary to a command that reads a vocabulary.
void AddVocabularyOptions(CLI::App& command, std::string& templatesPath, std::string& dictionaryPath);

// Loads the template file, and the dictionary file if one was given; throws TStorageError.
void LoadVocabulary(const TVocabularyFiles& files, TCommand& command, TItemList& items);

} // namespace veltron::cli
