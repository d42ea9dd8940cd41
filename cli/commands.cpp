#include "cli/commands.h"

#include "cli/json_model.h"
#include "cli/phrase_checker.h"
#include "jsonio/json_reader.h"
#include "jsonio/utf8_text.h"
#include "storage/command_set_files.h"
#include "storage/dictionary_file.h"
#include "storage/storage_error.h"
#include "storage/template_file.h"

#include <charconv>
#include <ios>
#include <ostream>
#include <utility>
#include <vector>

namespace veltron::cli {

void ReportError(std::ostream& err, std::string_view message) {
    err << "veltron-cli: " << PrintableUtf8(message, true) << '\n';
}

namespace {

// The end of every command: output that could not be written is a failure, not a success.
int Finish(int status, const TStreams& streams) {
    streams.Out.flush();
    if (!streams.Out) {
        ReportError(streams.Err, "cannot write to standard output");
        return kExitFailure;
    }
    return streams.Err ? status : kExitFailure;
}

void ImportInto(const TImportOptions& options, TJsonInput& input) {
    if (options.Kind == TFileKind::Templates) {
        TTemplateFileContent content = ReadTemplatesJson(input);
        TCommand command;
        command.Verbs = std::move(content.Verbs);
        command.Templates = std::move(content.Templates);
        SaveTemplateFile(command, options.OutputPath);
    } else {
        SaveDictionaryFile(ReadDictionaryJson(input), options.OutputPath);
    }
}

void Export(const TExportOptions& options, std::ostream& out) {
    if (options.Kind == TFileKind::Templates) {
        TCommand command;
        LoadTemplateFile(command, options.Path);
        WriteTemplatesJson(out, command.Verbs, command.Templates);
    } else {
        TItemList items;
        LoadDictionaryFile(items, options.Path);
        WriteDictionaryJson(out, items);
    }
}

} // namespace

void LoadVocabulary(const TVocabularyFiles& files, std::vector<TNamedCommand>& commands, TItemList& items) {
    commands = LoadCommandSet(files.TemplatesPaths);
    if (files.DictionaryPath) {
        LoadDictionaryFile(items, *files.DictionaryPath);
    }
}

std::optional<std::vector<TScopeRange>> ParseScope(std::string_view text) {
    std::vector<TScopeRange> ranges;
    const auto number = [](std::string_view digits) -> std::optional<std::size_t> {
        std::size_t value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
            return std::nullopt;
        }
        return value;
    };
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view item = text.substr(start, comma - start);
        const std::size_t dash = item.find('-');
        const std::optional<std::size_t> first = number(item.substr(0, dash));
        const std::optional<std::size_t> last = dash == std::string_view::npos ? first : number(item.substr(dash + 1));
        if (!first || !last || *last < *first) {
            return std::nullopt;
        }
        ranges.push_back({*first, *last});
        start = comma + 1;
    }
    return ranges;
}

std::vector<std::size_t> ScopeObjects(const std::vector<TScopeRange>& ranges, std::size_t objects) {
    std::vector<std::size_t> numbers;
    for (const TScopeRange& range : ranges) {
        for (std::size_t object = range.First; object <= range.Last && object < objects; ++object) {
            numbers.push_back(object);
        }
    }
    std::ranges::sort(numbers);
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

int RunCheck(const TCheckOptions& options, const TStreams& streams) {
    std::vector<TNamedCommand> commands;
    TItemList items;
    try {
        LoadVocabulary(options.Vocabulary, commands, items);
    } catch (const TStorageError& error) {
        ReportError(streams.Err, error.what());
        return kExitFailure;
    }

    std::optional<std::vector<std::size_t>> scope;
    if (options.Scope) {
        scope = ScopeObjects(*options.Scope, items.size());
    }
    TPhraseChecker checker(commands, items, options.Json, streams,
                           options.Lenient ? TInputReading::Lenient : TInputReading::AsTyped, std::move(scope));
    checker.PrepareFor(options.Phrases.size());
    if (!options.Phrases.empty()) {
        for (std::size_t i = 0; i < options.Phrases.size(); ++i) {
            if (!checker.Check(options.Phrases[i], "phrase " + std::to_string(i + 1))) {
                break;
            }
        }
    } else {
        try {
            CheckInputLines(checker, streams.In);
        } catch (const std::ios_base::failure& error) {
            checker.AnswerAll();
            checker.Flush();
            ReportError(streams.Err, std::string("cannot read standard input: ") + error.code().message());
            return Finish(kExitFailure, streams);
        }
    }
    checker.Flush();
    return Finish(checker.ExitStatus(), streams);
}

int RunExport(const TExportOptions& options, const TStreams& streams) {
    try {
        Export(options, streams.Out);
    } catch (const TStorageError& error) {
        ReportError(streams.Err, error.what());
        return kExitFailure;
    }
    return Finish(kExitOk, streams);
}

int RunImport(const TImportOptions& options, const TStreams& streams) {
    const bool fromInput = options.JsonPath == "-";
    const std::string source = fromInput ? std::string("standard input") : options.JsonPath;
    try {
        TJsonInput input = fromInput ? TJsonInput::FromStream(streams.In) : TJsonInput::FromFile(options.JsonPath);
        ImportInto(options, input);
    } catch (const TJsonModelError& error) {
        ReportError(streams.Err, source + ": " + error.what() + "; nothing was written");
        return kExitFailure;
    } catch (const TStorageError& error) {
        ReportError(streams.Err, error.what());
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace veltron::cli
