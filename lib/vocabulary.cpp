#include "lib/vocabulary.h"

#include "core/analysis.h"
#include "core/codepage.h"
#include "storage/dictionary_file.h"
#include "storage/error_text.h"
#include "storage/storage_error.h"
#include "storage/template_file.h"

#include <algorithm>
#include <iterator>

namespace veltron::lib {
namespace {

// The status of a load that failed (a file damaged or cut short, or one that cannot be read) and
// the message that the windows show for it.
[[noreturn]] void ThrowLoadFailure(const TStorageError& failure) {
    throw TLoadFailure(failure.Kind() == TStorageErrorKind::Damaged ? VELTRON_ERROR_DAMAGED : VELTRON_ERROR_FILE,
                       FileErrorText(failure));
}

TCommand LoadCommand(const TSourceFile& file) {
    TCommand command;
    if (file.Bytes) {
        try {
            TTemplateFileContent content = ParseTemplateFile(*file.Bytes, file.Name);
            command.Verbs = std::move(content.Verbs);
            command.Templates = std::move(content.Templates);
        } catch (const TStorageError& failure) {
            ThrowLoadFailure(failure);
        }
        return command;
    }
    try {
        LoadTemplateFile(command, file.Path);
    } catch (const TStorageError& failure) {
        ThrowLoadFailure(failure);
    }
    return command;
}

TItemList LoadItems(const TSourceFile& file) {
    if (file.Bytes) {
        try {
            return ParseDictionaryFile(*file.Bytes, file.Name);
        } catch (const TStorageError& failure) {
            ThrowLoadFailure(failure);
        }
    }
    TItemList items;
    try {
        LoadDictionaryFile(items, file.Path);
    } catch (const TStorageError& failure) {
        ThrowLoadFailure(failure);
    }
    return items;
}

} // namespace

std::unique_ptr<const TVocabulary> LoadVocabulary(const std::vector<TSourceFile>& templates,
                                                  const std::optional<TSourceFile>& dictionary) {
    auto vocabulary = std::make_unique<TVocabulary>();
    vocabulary->Commands.reserve(templates.size());
    vocabulary->VerbsUtf8.reserve(templates.size());
    for (const TSourceFile& file : templates) {
        TNamedCommand& loaded = vocabulary->Commands.emplace_back();
        loaded.Name = file.Name;
        loaded.Command = LoadCommand(file);
        std::vector<std::string>& verbs = vocabulary->VerbsUtf8.emplace_back();
        std::transform(loaded.Command.Verbs.begin(), loaded.Command.Verbs.end(), std::back_inserter(verbs),
                       [](const std::string& verb) { return Cp1251ToUtf8(verb); });
    }
    vocabulary->Verbs = TVerbIndex(vocabulary->Commands);
    if (dictionary) {
        vocabulary->Items = LoadItems(*dictionary);
    }
    // One set of look-up indexes for every command; from here on no look-up builds a table on
    // demand, so that recognitions only read.
    vocabulary->Items.PrepareLookups(CaseIndexesLookedUp(vocabulary->Commands));
    return vocabulary;
}

} // namespace veltron::lib
