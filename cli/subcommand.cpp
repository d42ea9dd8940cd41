#include "cli/subcommand.h"

#include <CLI/CLI.hpp>
#include <string>

namespace veltron::cli {

void AddVocabularyOptions(CLI::App& command, TVocabularyFiles& files) {
    command.add_option("--templates", files.TemplatesPath, "template file (verb forms and templates)")
        ->required()
        ->type_name("FILE");
    command
        .add_option_function<std::string>(
            "--dictionary", [&files](const std::string& path) { files.DictionaryPath = path; },
            "dictionary file (objects); none: an empty dictionary")
        ->type_name("FILE");
}

} // namespace veltron::cli
