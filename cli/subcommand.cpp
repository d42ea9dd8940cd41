#include "subcommand.h"

#include "dictionary_file.h"
#include "template_file.h"

#include <CLI/CLI.hpp>

namespace veltron::cli {

void AddVocabularyOptions(CLI::App& command, std::string& templatesPath, std::string& dictionaryPath) {
    command.add_option("--templates", templatesPath, "template file (verb forms and templates)")
        ->required()
        ->type_name("FILE");
    command.add_option("--dictionary", dictionaryPath, "dictionary file (objects); none: an empty dictionary")
        ->type_name("FILE");
}

void LoadVocabulary(const TVocabularyFiles& files, TCommand& command, TItemList& items) {
    LoadTemplateFile(command, files.TemplatesPath);
    if (files.HasDictionary) {
        LoadDictionaryFile(items, files.DictionaryPath);
    }
}

} // namespace veltron::cli
