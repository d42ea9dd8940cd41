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
// its message in Russian, naming the file.
[[noreturn]] void ThrowLoadFailure(const TStorageError& failure, const std::string& path) {
    switch (failure.Kind()) {
    case TStorageErrorKind::CannotOpen:
        throw TLoadFailure(VELTRON_ERROR_FILE, FailureSentence("Не удалось открыть файл " + path, failure.Reason()));
    case TStorageErrorKind::CannotRead:
        throw TLoadFailure(VELTRON_ERROR_FILE, FailureSentence("Не удалось прочитать файл " + path, failure.Reason()));
    default:
        throw TLoadFailure(VELTRON_ERROR_DAMAGED, std::string(failure.Message()));
    }
}

std::vector<TTemplateTexts> TemplateTextsOf(const TCommand& command) {
    std::vector<TTemplateTexts> texts;
    texts.reserve(command.Templates.size());
    for (const TTemplate& tmpl : command.Templates) {
        TTemplateTexts& made = texts.emplace_back();
        made.AuxText = Cp1251ToUtf8(tmpl.AuxText);
        made.Params.reserve(tmpl.Elements.size());
        for (const TElement& element : tmpl.Elements) {
            made.Params.push_back(Cp1251ToUtf8(element.Param));
        }
    }
    return texts;
}

TCommand LoadCommand(const TSourceFile& file) {
    TCommand command;
    if (file.Bytes) {
        try {
            TTemplateFileContent content = ParseTemplateFile(*file.Bytes, file.Name);
            command.Verbs = std::move(content.Verbs);
            command.Templates = std::move(content.Templates);
        } catch (const TStorageError& failure) {
            ThrowLoadFailure(failure, file.Path.empty() ? file.Name : file.Path);
        }
        return command;
    }
    try {
        LoadTemplateFile(command, file.Path);
    } catch (const TStorageError& failure) {
        ThrowLoadFailure(failure, file.Path.empty() ? file.Name : file.Path);
    }
    return command;
}

TItemList LoadItems(const TSourceFile& file) {
    if (file.Bytes) {
        try {
            return ParseDictionaryFile(*file.Bytes, file.Name);
        } catch (const TStorageError& failure) {
            ThrowLoadFailure(failure, file.Path.empty() ? file.Name : file.Path);
        }
    }
    TItemList items;
    try {
        LoadDictionaryFile(items, file.Path);
    } catch (const TStorageError& failure) {
        ThrowLoadFailure(failure, file.Path.empty() ? file.Name : file.Path);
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
        vocabulary->TemplatesUtf8.push_back(TemplateTextsOf(loaded.Command));
    }
    vocabulary->Verbs = TVerbIndex(vocabulary->Commands);
    if (dictionary) {
        vocabulary->Items = LoadItems(*dictionary);
    }
    vocabulary->ObjectTexts = std::make_unique<const TObjectTexts>(vocabulary->Items.size());
    return vocabulary;
}

void PrepareLocked(const TVocabulary& vocabulary) noexcept {
    if (vocabulary.Lookups->Prepared.load(std::memory_order_relaxed)) {
        return;
    }
    try {
        vocabulary.Items.PrepareLookups(CaseIndexesLookedUp(vocabulary.Commands));
        vocabulary.Lookups->Prepared.store(true, std::memory_order_release);
    } catch (const std::bad_alloc&) { // the phrases go on one at a time
    }
}

void PrepareAll(const TVocabulary& vocabulary) {
    {
        const std::lock_guard lock(vocabulary.Lookups->Mutex);
        PrepareLocked(vocabulary);
        if (!vocabulary.Lookups->Prepared.load(std::memory_order_relaxed)) {
            throw std::bad_alloc();
        }
    }
    // What the first word not found would otherwise wait for: the tables of every case, in which the
    // analysis looks for the word in another case (the first look-up in any case builds them all),
    // and the near forms offered for it.
    static_cast<void>(vocabulary.Items.FindInAnyCase(kMainStemSlot, std::string_view(), 0));
    vocabulary.Suggester->Prepare(vocabulary.Items, CaseIndexesLookedUp(vocabulary.Commands));
}

} // namespace veltron::lib
