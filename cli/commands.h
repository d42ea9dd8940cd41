// check, export and import of veltron-cli (the other commands have files of their own), on given
// streams, so that they run the same from the command line and in a test. Each returns the
// program's exit status and reports its failures, one line each, on the error stream.
#pragma once

#include "core/analysis.h"
#include "core/command_set.h"

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltron::cli {

inline constexpr int kExitOk = 0;            // done; for check: every phrase was recognised
inline constexpr int kExitNotRecognised = 1; // check: at least one phrase was not recognised
inline constexpr int kExitFailure = 2;       // a usage error, a file that cannot be used, a bad phrase

struct TStreams {
    std::istream& In;
    std::ostream& Out;
    std::ostream& Err;
    bool Standard = false; // the process's own standard streams
};

enum class TFileKind { Templates, Dictionary };

// The files a command reads its vocabulary from.
struct TVocabularyFiles {
    // Template files and folders of them (every "*.tem" in it), in the order given: each file is
    // one command of the set (storage/command_set_files.h).
    std::vector<std::string> TemplatesPaths;
    std::optional<std::string> DictionaryPath; // none: an empty dictionary
};

// Loads the command set and, once, the dictionary file if one is named; throws TStorageError.
void LoadVocabulary(const TVocabularyFiles& files, std::vector<TNamedCommand>& commands, TItemList& items);

// The objects of --scope, as ranges of numbers from First to Last, both included.
struct TScopeRange {
    std::size_t First = 0;
    std::size_t Last = 0;

    friend bool operator==(const TScopeRange&, const TScopeRange&) = default;
};

// "0,3,7-9" as its ranges; none for a text that is not a comma-separated list of numbers and
// ranges N-M with N at most M.
[[nodiscard]] std::optional<std::vector<TScopeRange>> ParseScope(std::string_view text);
// The numbers of the ranges that a dictionary of `objects` objects has, ascending, each once.
[[nodiscard]] std::vector<std::size_t> ScopeObjects(const std::vector<TScopeRange>& ranges, std::size_t objects);

struct TCheckOptions {
    TVocabularyFiles Vocabulary;
    bool Json = false;
    bool Lenient = false;                          // phrases read as players type them (TInputReading::Lenient)
    std::optional<std::vector<TScopeRange>> Scope; // none: every object of the dictionary
    std::vector<std::string> Phrases;              // UTF-8; none: one phrase per line of the input stream
};

struct TExportOptions {
    TFileKind Kind = TFileKind::Templates;
    std::string Path;
};

struct TImportOptions {
    TFileKind Kind = TFileKind::Templates;
    std::string JsonPath; // "-" reads the input stream
    std::string OutputPath;
};

int RunCheck(const TCheckOptions& options, const TStreams& streams);
int RunExport(const TExportOptions& options, const TStreams& streams);
int RunImport(const TImportOptions& options, const TStreams& streams);

// "veltron-cli: <message>" as one line of the error stream (or a few, where the message has line
// breaks), with the control characters of names and texts from outside made visible.
void ReportError(std::ostream& err, std::string_view message);

} // namespace veltron::cli
