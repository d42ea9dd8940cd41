/*
 * Registers the vocabulary options on a CLI11 command and ties them to the caller's struct, which
 * is filled during parsing.
 */
#include "cli/subcommand.h"

#include <CLI/CLI.hpp>
#include <string>

namespace veltron::cli {

void AddVocabularyOptions(CLI::App& command, TVocabularyFiles& files) {
    command
        .add_option("--templates", files.TemplatesPaths,
                    "template file (verb forms and templates: one command, named by the file), or a folder of "
                    "them (every *.tem in it); may be given more than once")
        ->required()
        ->expected(1) // one path per --templates: the phrases that follow stay phrases
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->type_name("FILE");
    // The callback runs only when the option is given, so otherwise DictionaryPath keeps the value
    // it had before. It captures files by reference.
    command
        .add_option_function<std::string>(
            "--dictionary", [&files](const std::string& path) { files.DictionaryPath = path; },
            "dictionary file (objects); none: an empty dictionary")
        ->type_name("FILE");
}

} // namespace veltron::cli
