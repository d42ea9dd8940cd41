// The C interface over the loaded vocabulary: every exception is caught here and becomes the
// function's error result.
#include "core/codepage.h"
#include "lib/c_json.h"
#include "lib/deferred_texts.h"
#include "lib/recognition.h"
#include "lib/vocabulary.h"
#include "platform/folder.h"
#include "platform/system_error.h"
#include "platform/thread_slot.h"
#include "storage/command_set_files.h"
#include "storage/error_text.h"
#include "veltron/veltron.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

// A result owns every text it hands out, so that it outlives its recogniser; the model's texts
// (names, words, report lines) are kept as the analysis gives them and spelled in UTF-8 only when
// read. Results are recycled per thread (see TakeResult): every list keeps its room and every text
// its buffer from one use to the next, so that recognising a phrase seldom allocates. Lists are
// therefore resized, never cleared, and texts are cleared and appended to, never assigned.
struct veltron_result {
    // kLiveResult while the caller holds it, kFreedResult once veltron_result_free has it.
    std::uint32_t Mark = 0;
    std::size_t LargestPhrase = 0; // in bytes, of every phrase it held: what its texts may have grown to

    struct TElement {
        long Object = -1;
        bool HasPrefix = false;
        std::size_t Prefix = 0; // in Words, as Word
        std::size_t Word = 0;
    };

    veltron_outcome Outcome = VELTRON_NO_VERBS;
    long Command = -1;
    long VerbIndex = -1;
    std::string Verb; // empty unless VerbIndex is set
    long Template = -1;
    std::vector<std::size_t> Objects;
    // The objects' names (the first Objects.size() of them), the elements' words and the failure's.
    veltron::lib::TDeferredTexts Words;
    std::vector<TElement> Elements; // ElementCount of them in use
    std::size_t ElementCount = 0;
    std::vector<std::size_t> Parameters;
    veltron::lib::TDeferredTexts Report;
    struct TSuggestion {
        std::string Text;
        std::vector<std::size_t> Holders;
    };
    std::vector<TSuggestion> Suggestions; // SuggestionCount of them in use
    std::size_t SuggestionCount = 0;
    bool SuggestsVerbs = false; // the holders are commands, not objects
    // The candidates of Objects[i] are Candidates[CandidateStarts[i]] up to CandidateStarts[i + 1].
    std::vector<std::size_t> Candidates;
    std::vector<std::size_t> CandidateStarts;
    // How a recognition that did not recognise failed: Reason is NULL when it recognised.
    const char* FailureReason = nullptr;
    std::size_t FailureWord = 0; // in Words
    std::size_t FailurePosition = VELTRON_NONE;
    std::size_t FailureTemplate = VELTRON_NONE;
    std::size_t FailureElement = VELTRON_NONE;
    std::vector<std::size_t> FailureObjects;
};

namespace {

using veltron::TOutcome;
using veltron::lib::TLoadFailure;
using veltron::lib::TSourceFile;
using veltron::lib::TVocabulary;

// The int that a C caller passed for a parameter of an enumeration type, whatever its value.
template <typename TEnum> int CallersInt(const TEnum& value) noexcept {
    static_assert(sizeof(TEnum) == sizeof(int));
    int result = 0;
    std::memcpy(&result, &value, sizeof result);
    return result;
}

// The public outcomes are core's, value for value.
constexpr bool SameOutcome(TOutcome core, veltron_outcome outcome) {
    return static_cast<int>(core) == static_cast<int>(outcome);
}
#define VELTRON_SAME_OUTCOME(value, publicName, name) /* NOLINT(cppcoreguidelines-macro-usage) */                      \
    static_assert(SameOutcome(TOutcome::value, VELTRON_##publicName));
VELTRON_OUTCOMES(VELTRON_SAME_OUTCOME)
#undef VELTRON_SAME_OUTCOME
static_assert(veltron::kOutcomeCount == VELTRON_NO_TEMPLATES + 1, "every core outcome has its public value");

// "1.1.0", from the header's VELTRON_VERSION_*; only the preprocessor turns their values into text.
#define VELTRON_TEXT_OF(value) #value              // NOLINT(cppcoreguidelines-macro-usage)
#define VELTRON_TEXT(value) VELTRON_TEXT_OF(value) // NOLINT(cppcoreguidelines-macro-usage)
constexpr std::string_view kVersion =
    VELTRON_TEXT(VELTRON_VERSION_MAJOR) "." VELTRON_TEXT(VELTRON_VERSION_MINOR) "." VELTRON_TEXT(VELTRON_VERSION_PATCH);

constexpr unsigned kKnownFlags = VELTRON_WITH_REPORT | VELTRON_LENIENT;
constexpr unsigned kKnownOpenFlags = VELTRON_OPEN_PREPARE;
constexpr std::string_view kNoTemplateFiles = "Не задано ни одного файла команды.";

// A copy in memory from malloc, as veltron_free_string frees it; NULL when there is none.
char* CopyForCaller(std::string_view text) noexcept {
    auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy != nullptr) {
        std::memcpy(copy, text.data(), text.size());
        copy[text.size()] = '\0';
    }
    return copy;
}

void SetError(char** error, std::string_view message) noexcept {
    if (error != nullptr) {
        *error = CopyForCaller(message);
    }
}

long IndexOrNone(const std::optional<std::size_t>& index) {
    return index ? static_cast<long>(*index) : -1;
}

// Loads the files; every failure becomes a status and the message in *error.
veltron_status Open(const std::vector<TSourceFile>& templates, const std::optional<TSourceFile>& dictionary,
                    veltron_recogniser** out, char** error) noexcept {
    try {
        auto recogniser = std::make_unique<veltron_recogniser>();
        recogniser->Vocabulary = veltron::lib::LoadVocabulary(templates, dictionary);
        *out = recogniser.release(); // the caller's, until veltron_close
        return VELTRON_OK;
    } catch (const TLoadFailure& failure) {
        SetError(error, failure.what());
        return failure.Status();
    } catch (const std::bad_alloc&) {
        return VELTRON_ERROR_NO_MEMORY;
    } catch (const std::exception&) { // the readers name what they refuse; this is what they did not foresee
        SetError(error, "Не удалось загрузить файлы: они повреждены.");
        return VELTRON_ERROR_DAMAGED;
    } catch (...) {
        return VELTRON_ERROR_NO_MEMORY;
    }
}

// Clears what an open hands back, so that a failure leaves *out NULL and a success *error NULL.
bool StartOpen(veltron_recogniser** out, char** error) noexcept {
    if (error != nullptr) {
        *error = nullptr;
    }
    if (out == nullptr) {
        SetError(error, "out — NULL: распознавателю некуда вернуться.");
        return false;
    }
    *out = nullptr;
    return true;
}

// The refusal of an open for a missing argument, with its message.
veltron_status RefuseArgument(char** error, std::string_view message) noexcept {
    SetError(error, message);
    return VELTRON_ERROR_ARGUMENT;
}

std::string Numbered(std::string_view name, std::size_t i) {
    return std::string(name) + "[" + std::to_string(i) + "]";
}

// Why path, which is no folder, cannot be opened as one: nothing is there, or something else is.
std::string NotAFolderMessage(const std::string& path) {
    std::error_code failure;
    (void)veltron::ListFolder(path, failure);
    const std::string what = "Не удалось открыть папку " + path;
    return veltron::ReasonOf(failure) == veltron::TErrorReason::NotFound
               ? veltron::FailureSentence(what, veltron::TErrorReason::NotFound)
               : what + ": это не папка.";
}

// The template files of paths, folders opened, each named by its file; requireFolders refuses a path
// that is no folder. Throws TLoadFailure.
std::vector<TSourceFile> TemplateSources(const std::vector<std::string>& paths, bool requireFolders) {
    for (const std::string& path : paths) {
        if (requireFolders && !veltron::IsFolder(path)) {
            throw TLoadFailure(VELTRON_ERROR_FILE, NotAFolderMessage(path));
        }
    }
    std::vector<std::string> files;
    try {
        files = veltron::TemplateFilesOf(paths);
    } catch (const veltron::TCommandFolderError& failure) {
        throw TLoadFailure(
            VELTRON_ERROR_FILE,
            failure.HoldsNoTemplate()
                ? "В папке " + failure.Folder() + " нет файлов команд (*.tem)."
                : veltron::FailureSentence("Не удалось прочитать папку " + failure.Folder(), failure.Reason()));
    }
    std::vector<TSourceFile> sources;
    sources.reserve(files.size());
    for (std::string& file : files) {
        std::string name = veltron::CommandNameOf(file);
        sources.push_back({std::move(name), std::nullopt, std::move(file)});
    }
    return sources;
}

// Opens the commands of paths (files and folders) and the dictionary; every failure becomes a status
// and the message in *error.
veltron_status OpenPaths(const char* const* paths, std::size_t count, const char* dictionaryPath, unsigned flags,
                         bool requireFolders, veltron_recogniser** out, char** error) noexcept {
    if ((flags & ~kKnownOpenFlags) != 0U) {
        return RefuseArgument(error, "Неизвестные флаги открытия.");
    }
    try {
        std::vector<std::string> given;
        given.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            if (paths[i] == nullptr) {
                return RefuseArgument(error, Numbered("paths", i) + " — NULL вместо пути к файлу команды.");
            }
            given.emplace_back(paths[i]);
        }
        std::vector<TSourceFile> templates = TemplateSources(given, requireFolders);
        std::optional<TSourceFile> dictionary;
        if (dictionaryPath != nullptr) {
            dictionary = TSourceFile{dictionaryPath, std::nullopt, dictionaryPath};
        }
        const veltron_status status = Open(templates, dictionary, out, error);
        if (status == VELTRON_OK && (flags & VELTRON_OPEN_PREPARE) != 0U) {
            veltron::lib::PrepareAll(*(*out)->Vocabulary);
        }
        return status;
    } catch (const TLoadFailure& failure) {
        SetError(error, failure.what());
        return failure.Status();
    } catch (...) {
        veltron_close(*out);
        *out = nullptr;
        return VELTRON_ERROR_NO_MEMORY;
    }
}

void SetUtf8(std::string& text, std::string_view cp1251) {
    text.clear();
    veltron::AppendCp1251AsUtf8(text, cp1251);
}

void FillCandidates(veltron_result& result, const veltron::TMatch& match) {
    result.Candidates.clear();
    result.CandidateStarts.clear();
    for (const std::vector<std::size_t>& candidates : match.Candidates) {
        result.CandidateStarts.push_back(result.Candidates.size());
        result.Candidates.insert(result.Candidates.end(), candidates.begin(), candidates.end());
    }
    result.CandidateStarts.push_back(result.Candidates.size());
}

std::size_t NumberOrNone(const std::optional<std::size_t>& number) {
    return number.value_or(VELTRON_NONE);
}

void FillFailure(veltron_result& result, const std::optional<veltron::TFailure>& failure) {
    result.FailureObjects.clear();
    if (!failure) {
        result.FailureReason = nullptr;
        result.FailurePosition = result.FailureTemplate = result.FailureElement = VELTRON_NONE;
        return;
    }
    // The names are string literals, so the view's bytes end with a zero.
    result.FailureReason = veltron::FailureReasonName(failure->Reason).data();
    result.FailureWord = result.Words.size();
    result.Words.Add(failure->Word);
    result.FailurePosition = failure->Position;
    result.FailureTemplate = NumberOrNone(failure->Template);
    result.FailureElement = NumberOrNone(failure->Element);
    result.FailureObjects.assign(failure->Objects.begin(), failure->Objects.end());
}

// NominativeName as the next of texts, put together straight from the object's texts.
void AddNominative(veltron::lib::TDeferredTexts& texts, const veltron::TItemList& items, std::size_t object) {
    using veltron::kMainStemSlot;
    using veltron::kPrefixStemSlot;
    const std::string_view prefixStem = items.Slot(object, kPrefixStemSlot);
    const std::string_view prefixEnding = items.Slot(object, kPrefixStemSlot + 1);
    if (!prefixStem.empty() || !prefixEnding.empty()) {
        texts.Append(prefixStem);
        texts.Append(prefixEnding);
        texts.Append(" ");
    }
    texts.Append(items.Slot(object, kMainStemSlot));
    texts.Append(items.Slot(object, kMainStemSlot + 1));
    texts.Finish();
}

void FillResult(veltron_result& result, const TVocabulary& vocabulary, const veltron::TSetAnalysisResult& analysis) {
    result.Outcome = static_cast<veltron_outcome>(analysis.Outcome);
    result.Command = IndexOrNone(analysis.Command);
    result.VerbIndex = IndexOrNone(analysis.Verb);
    result.Verb.clear();
    if (analysis.Command && analysis.Verb) {
        result.Verb.append(vocabulary.VerbsUtf8[*analysis.Command][*analysis.Verb]);
    }
    result.Template = IndexOrNone(analysis.Match.Template);
    result.Objects.assign(analysis.Match.Objects.begin(), analysis.Match.Objects.end());
    result.Words.Clear();
    for (const std::size_t object : result.Objects) {
        AddNominative(result.Words, vocabulary.Items, object);
    }
    result.ElementCount = analysis.Match.Elements.size();
    if (result.Elements.size() < result.ElementCount) {
        result.Elements.resize(result.ElementCount);
    }
    for (std::size_t i = 0; i < result.ElementCount; ++i) {
        const veltron::TMatchedElement& element = analysis.Match.Elements[i];
        veltron_result::TElement& taken = result.Elements[i];
        taken.Object = IndexOrNone(element.Object);
        taken.HasPrefix = element.Prefix.has_value();
        taken.Prefix = result.Words.size();
        result.Words.Add(element.Prefix ? std::string_view(*element.Prefix) : std::string_view());
        taken.Word = result.Words.size();
        result.Words.Add(element.Word);
    }
    result.Parameters.assign(analysis.Parameters.begin(), analysis.Parameters.end());
    FillCandidates(result, analysis.Match);
    FillFailure(result, analysis.Failure);
}

void FillSuggestions(veltron_result& result, const veltron::TSetAnalysisResult& analysis,
                     const std::vector<veltron::TSuggestion>& suggestions) {
    result.SuggestsVerbs = analysis.Outcome == TOutcome::UnknownVerb;
    result.SuggestionCount = suggestions.size();
    if (result.Suggestions.size() < suggestions.size()) {
        result.Suggestions.resize(suggestions.size());
    }
    for (std::size_t i = 0; i < suggestions.size(); ++i) {
        SetUtf8(result.Suggestions[i].Text, suggestions[i].Text);
        result.Suggestions[i].Holders.assign(suggestions[i].Holders.begin(), suggestions[i].Holders.end());
    }
}

// A freed result's handle. A release build recycles freed results for the thread's next phrases, so
// such a handle may then read another phrase's result; a debug build (and so the sanitizer builds)
// never recycles: a freed result is given back to the allocator under AddressSanitizer, which then
// reports every later use, and otherwise kept emptied and marked, so that its next use ends the
// process with a message.
#if !defined(NDEBUG)
#define VELTRON_POISON_RESULTS 1 // NOLINT(cppcoreguidelines-macro-usage)
#else
#define VELTRON_POISON_RESULTS 0 // NOLINT(cppcoreguidelines-macro-usage)
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VELTRON_ADDRESS_SANITIZER 1 // NOLINT(cppcoreguidelines-macro-usage)
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELTRON_ADDRESS_SANITIZER 1 // NOLINT(cppcoreguidelines-macro-usage)
#endif
#endif

constexpr std::uint32_t kLiveResult = 0x4C495645U;  // "LIVE"
constexpr std::uint32_t kFreedResult = 0x44454144U; // "DEAD"

[[maybe_unused]] void MisusedResult(const char* what) noexcept {
#if VELTRON_POISON_RESULTS
    std::fprintf(stderr, "libveltron: %s\n", what);
    std::abort();
#else
    static_cast<void>(what);
#endif
}

// The result an accessor reads; in a debug build a freed one ends the process.
const veltron_result* Checked(const veltron_result* result) noexcept {
#if VELTRON_POISON_RESULTS
    if (result != nullptr && result->Mark != kLiveResult) {
        MisusedResult("результат прочитан после veltron_result_free");
    }
#endif
    return result;
}

#if VELTRON_POISON_RESULTS
// The freed results of a debug build: emptied and marked, the last few thousand kept so that a use
// of their handles is seen (beyond that the oldest are freed for good).
void Quarantine(std::unique_ptr<veltron_result> result) noexcept {
#if defined(VELTRON_ADDRESS_SANITIZER)
    result.reset(); // the sanitizer watches freed memory itself
#else
    constexpr std::size_t kQuarantined = 4096;
    static std::mutex mutex;
    static std::deque<std::unique_ptr<veltron_result>> freed;
    try {
        // Destroyed and made anew in place: an assignment would leave a text its room, since a
        // string assigned an empty one keeps its buffer.
        std::destroy_at(result.get());
        std::construct_at(result.get());
        result->Mark = kFreedResult;
        const std::lock_guard lock(mutex);
        freed.push_back(std::move(result));
        if (freed.size() > kQuarantined) {
            freed.pop_front();
        }
    } catch (...) { // no room to keep it: it is freed
    }
#endif
}
#endif

// What each thread keeps from one recognition to the next: the buffer that it converts its
// phrases in and the lists it analyses them into, which keep their room, and the results that its
// veltron_result_free gave back. (Not thread_local: see platform/thread_slot.h.)
struct TThreadWork {
    veltron::lib::TRecognitionWork Recognition;
    std::vector<std::unique_ptr<veltron_result>> RecycledResults;
    std::string Json; // the JSON result being written
};
// Unused where results are poisoned instead of recycled (the sanitizer builds).
[[maybe_unused]] constexpr std::size_t kRecycledResults = 4;
using veltron::lib::kKeptPhraseBytes; // a result that held a longer phrase is not kept

// A result from the thread's kept ones, else a new one.
std::unique_ptr<veltron_result> TakeResult(TThreadWork& work) {
    std::vector<std::unique_ptr<veltron_result>>& recycled = work.RecycledResults;
    if (recycled.empty()) {
        return std::make_unique<veltron_result>();
    }
    std::unique_ptr<veltron_result> result = std::move(recycled.back());
    recycled.pop_back();
    result->Report.Clear();
    return result;
}

veltron_status Recognise(const veltron_recogniser& recogniser, std::string_view phrase, unsigned flags,
                         const veltron::TScope& scope, veltron_result** out) {
    auto& work = veltron::ThreadOwn<TThreadWork>();
    veltron::lib::TRecognitionWork& recognition = work.Recognition;
    if (!recognition.TakePhrase(phrase)) {
        return VELTRON_ERROR_PHRASE;
    }
    std::unique_ptr<veltron_result> result = TakeResult(work);
    veltron::TReportSink sink;
    if ((flags & VELTRON_WITH_REPORT) != 0U) {
        sink = [&result](const std::string& line) { result->Report.Add(line); };
    }
    recognition.Analyse(*recogniser.Vocabulary, flags, sink, scope);
    FillResult(*result, *recogniser.Vocabulary, recognition.Result);
    FillSuggestions(*result, recognition.Result, recognition.Suggestions);
    result->Mark = kLiveResult;
    result->LargestPhrase = std::max(result->LargestPhrase, phrase.size());
    recognition.ReleaseAfter(phrase.size());
    *out = result.release(); // the caller's, until veltron_result_free
    return VELTRON_OK;
}

template <typename T>
const T* At(const veltron_result* result, const std::vector<T> veltron_result::*list, std::size_t i) noexcept {
    if (result == nullptr || i >= (result->*list).size()) {
        return nullptr;
    }
    return &(result->*list)[i];
}

const veltron_result::TElement* ElementAt(const veltron_result* result, std::size_t i) noexcept {
    return result == nullptr || i >= result->ElementCount ? nullptr : &result->Elements[i];
}

const veltron::TNamedCommand* CommandAt(const veltron_recogniser* r, std::size_t command) noexcept {
    if (r == nullptr || command >= r->Vocabulary->Commands.size()) {
        return nullptr;
    }
    return &r->Vocabulary->Commands[command];
}

const veltron::TTemplate* TemplateAt(const veltron_recogniser* r, std::size_t command,
                                     std::size_t templateIndex) noexcept {
    const veltron::TNamedCommand* found = CommandAt(r, command);
    if (found == nullptr || templateIndex >= found->Command.Templates.size()) {
        return nullptr;
    }
    return &found->Command.Templates[templateIndex];
}

} // namespace

extern "C" {

const char* veltron_version(void) {
    return kVersion.data();
}

unsigned long veltron_version_number(void) {
    return VELTRON_VERSION_NUMBER;
}

const char* veltron_status_name(veltron_status status) {
    // Read as the int a C caller passed, as in veltron_outcome_name: any int may come here.
    switch (CallersInt(status)) {
    case VELTRON_OK:
        return "ok";
    case VELTRON_ERROR_ARGUMENT:
        return "argument";
    case VELTRON_ERROR_NO_MEMORY:
        return "no-memory";
    case VELTRON_ERROR_FILE:
        return "file";
    case VELTRON_ERROR_DAMAGED:
        return "damaged";
    case VELTRON_ERROR_PHRASE:
        return "phrase";
    default:
        return nullptr;
    }
}

veltron_status veltron_open_files(const char* const* template_paths, size_t template_count, const char* dictionary_path,
                                  veltron_recogniser** out, char** error) {
    if (!StartOpen(out, error)) {
        return VELTRON_ERROR_ARGUMENT;
    }
    if (template_paths == nullptr || template_count == 0) {
        return RefuseArgument(error, kNoTemplateFiles);
    }
    try {
        std::vector<TSourceFile> templates;
        templates.reserve(template_count);
        for (std::size_t i = 0; i < template_count; ++i) {
            if (template_paths[i] == nullptr) {
                return RefuseArgument(error, Numbered("template_paths", i) + " — NULL вместо пути к файлу команды.");
            }
            templates.push_back({veltron::CommandNameOf(template_paths[i]), std::nullopt, template_paths[i]});
        }
        std::optional<TSourceFile> dictionary;
        if (dictionary_path != nullptr) {
            dictionary = TSourceFile{dictionary_path, std::nullopt, dictionary_path};
        }
        return Open(templates, dictionary, out, error);
    } catch (...) {
        return VELTRON_ERROR_NO_MEMORY;
    }
}

veltron_status veltron_open_paths(const char* const* paths, size_t path_count, const char* dictionary_path,
                                  unsigned flags, veltron_recogniser** out, char** error) {
    if (!StartOpen(out, error)) {
        return VELTRON_ERROR_ARGUMENT;
    }
    if (paths == nullptr || path_count == 0) {
        return RefuseArgument(error, kNoTemplateFiles);
    }
    return OpenPaths(paths, path_count, dictionary_path, flags, false, out, error);
}

veltron_status veltron_open_folder(const char* folder_path, const char* dictionary_path, veltron_recogniser** out,
                                   char** error) {
    if (!StartOpen(out, error)) {
        return VELTRON_ERROR_ARGUMENT;
    }
    if (folder_path == nullptr) {
        return RefuseArgument(error, "folder_path — NULL вместо пути к папке команд.");
    }
    const char* const paths[] = {folder_path}; // NOLINT(*-avoid-c-arrays): the C interface's own
    return OpenPaths(paths, 1, dictionary_path, 0, true, out, error);
}

veltron_status veltron_open_memory(const veltron_file* templates, size_t template_count, const veltron_file* dictionary,
                                   veltron_recogniser** out, char** error) {
    if (!StartOpen(out, error)) {
        return VELTRON_ERROR_ARGUMENT;
    }
    if (templates == nullptr || template_count == 0) {
        return RefuseArgument(error, kNoTemplateFiles);
    }
    const auto source = [](const veltron_file& file) -> std::optional<TSourceFile> {
        if (file.name == nullptr || (file.bytes == nullptr && file.size > 0)) {
            return std::nullopt;
        }
        const auto* bytes = static_cast<const char*>(file.bytes);
        return TSourceFile{
            veltron::Utf8Name(file.name), std::string_view(bytes == nullptr ? "" : bytes, file.size), {}};
    };
    try {
        std::vector<TSourceFile> files;
        files.reserve(template_count);
        for (std::size_t i = 0; i < template_count; ++i) {
            std::optional<TSourceFile> file = source(templates[i]);
            if (!file) {
                return RefuseArgument(error,
                                      Numbered("templates", i) + ": нет имени или нет байтов при ненулевом размере.");
            }
            files.push_back(std::move(*file));
        }
        std::optional<TSourceFile> dictionaryFile;
        if (dictionary != nullptr) {
            dictionaryFile = source(*dictionary);
            if (!dictionaryFile) {
                return RefuseArgument(error, "Словарь: нет имени или нет байтов при ненулевом размере.");
            }
        }
        return Open(files, dictionaryFile, out, error);
    } catch (...) {
        return VELTRON_ERROR_NO_MEMORY;
    }
}

size_t veltron_command_count(const veltron_recogniser* r) {
    return r == nullptr ? 0 : r->Vocabulary->Commands.size();
}

const char* veltron_command_name(const veltron_recogniser* r, size_t command) {
    const veltron::TNamedCommand* found = CommandAt(r, command);
    return found == nullptr ? nullptr : found->Name.c_str();
}

size_t veltron_command_verb_count(const veltron_recogniser* r, size_t command) {
    const veltron::TNamedCommand* found = CommandAt(r, command);
    return found == nullptr ? 0 : found->Command.Verbs.size();
}

size_t veltron_command_template_count(const veltron_recogniser* r, size_t command) {
    const veltron::TNamedCommand* found = CommandAt(r, command);
    return found == nullptr ? 0 : found->Command.Templates.size();
}

size_t veltron_object_count(const veltron_recogniser* r) {
    return r == nullptr ? 0 : r->Vocabulary->Items.size();
}

const char* veltron_command_verb(const veltron_recogniser* r, size_t command, size_t i) {
    if (CommandAt(r, command) == nullptr) {
        return nullptr;
    }
    const std::vector<std::string>& verbs = r->Vocabulary->VerbsUtf8[command];
    return i < verbs.size() ? verbs[i].c_str() : nullptr;
}

size_t veltron_command_template_element_count(const veltron_recogniser* r, size_t command, size_t template_index) {
    const veltron::TTemplate* found = TemplateAt(r, command, template_index);
    return found == nullptr ? 0 : found->Elements.size();
}

int veltron_command_template_element_code(const veltron_recogniser* r, size_t command, size_t template_index,
                                          size_t element) {
    const veltron::TTemplate* found = TemplateAt(r, command, template_index);
    return found == nullptr || element >= found->Elements.size() ? -1 : found->Elements[element].Code;
}

const char* veltron_command_template_element_param(const veltron_recogniser* r, size_t command, size_t template_index,
                                                   size_t element) {
    if (TemplateAt(r, command, template_index) == nullptr) {
        return nullptr;
    }
    const std::vector<std::string>& params = r->Vocabulary->TemplatesUtf8[command][template_index].Params;
    return element < params.size() ? params[element].c_str() : nullptr;
}

const char* veltron_command_template_aux(const veltron_recogniser* r, size_t command, size_t template_index) {
    if (TemplateAt(r, command, template_index) == nullptr) {
        return nullptr;
    }
    return r->Vocabulary->TemplatesUtf8[command][template_index].AuxText.c_str();
}

const char* veltron_object_name(const veltron_recogniser* r, size_t i) {
    return r == nullptr ? nullptr : r->Vocabulary->ObjectTexts->Name(r->Vocabulary->Items, i);
}

const char* veltron_object_form(const veltron_recogniser* r, size_t i, size_t case_index) {
    return r == nullptr ? nullptr : r->Vocabulary->ObjectTexts->Form(r->Vocabulary->Items, i, case_index);
}

veltron_status veltron_prepare(const veltron_recogniser* r) {
    if (r == nullptr) {
        return VELTRON_ERROR_ARGUMENT;
    }
    try {
        veltron::lib::PrepareAll(*r->Vocabulary);
        return VELTRON_OK;
    } catch (...) {
        return VELTRON_ERROR_NO_MEMORY;
    }
}

veltron_status veltron_recognise(const veltron_recogniser* r, const char* phrase_utf8, unsigned flags,
                                 veltron_result** out) {
    if (phrase_utf8 == nullptr) {
        if (out != nullptr) {
            *out = nullptr;
        }
        return VELTRON_ERROR_ARGUMENT;
    }
    return veltron_recognise_n(r, phrase_utf8, std::strlen(phrase_utf8), flags, out);
}

veltron_status veltron_recognise_n(const veltron_recogniser* r, const char* phrase_utf8, size_t size, unsigned flags,
                                   veltron_result** out) {
    return veltron_recognise_scope(r, phrase_utf8, size, nullptr, 0, flags, out);
}

veltron_status veltron_recognise_scope(const veltron_recogniser* r, const char* phrase_utf8, size_t size,
                                       const size_t* scope, size_t scope_count, unsigned flags, veltron_result** out) {
    if (out == nullptr) {
        return VELTRON_ERROR_ARGUMENT;
    }
    *out = nullptr;
    if (r == nullptr || (phrase_utf8 == nullptr && size > 0) || (flags & ~kKnownFlags) != 0U) {
        return VELTRON_ERROR_ARGUMENT;
    }
    try {
        const veltron::TScope objects =
            scope == nullptr ? veltron::TScope() : veltron::TScope(std::span<const std::size_t>(scope, scope_count));
        return Recognise(*r, std::string_view(phrase_utf8 == nullptr ? "" : phrase_utf8, size), flags, objects, out);
    } catch (...) {
        // Only memory can run out here.
        return VELTRON_ERROR_NO_MEMORY;
    }
}

char* veltron_phrase_problem(const char* phrase_utf8, size_t size) {
    if (phrase_utf8 == nullptr && size > 0) {
        return nullptr;
    }
    try {
        const std::string problem =
            veltron::lib::PhraseProblem(std::string_view(phrase_utf8 == nullptr ? "" : phrase_utf8, size));
        return problem.empty() ? nullptr : CopyForCaller(problem);
    } catch (...) {
        return nullptr;
    }
}

veltron_outcome veltron_result_outcome(const veltron_result* result) {
    result = Checked(result);
    return result == nullptr ? VELTRON_NO_VERBS : result->Outcome;
}

long veltron_result_command(const veltron_result* result) {
    result = Checked(result);
    return result == nullptr ? -1 : result->Command;
}

const char* veltron_result_verb(const veltron_result* result) {
    result = Checked(result);
    return result == nullptr || result->VerbIndex < 0 ? nullptr : result->Verb.c_str();
}

long veltron_result_verb_index(const veltron_result* result) {
    result = Checked(result);
    return result == nullptr ? -1 : result->VerbIndex;
}

long veltron_result_template(const veltron_result* result) {
    result = Checked(result);
    return result == nullptr ? -1 : result->Template;
}

size_t veltron_result_object_count(const veltron_result* result) {
    result = Checked(result);
    return result == nullptr ? 0 : result->Objects.size();
}

size_t veltron_result_object(const veltron_result* result, size_t i) {
    result = Checked(result);
    const std::size_t* object = At(result, &veltron_result::Objects, i);
    return object == nullptr ? 0 : *object;
}

veltron_status veltron_result_get_object(const veltron_result* result, size_t i, size_t* object) {
    result = Checked(result);
    const std::size_t* found = At(result, &veltron_result::Objects, i);
    if (object != nullptr) {
        *object = found == nullptr ? VELTRON_NONE : *found;
    }
    return found == nullptr || object == nullptr ? VELTRON_ERROR_ARGUMENT : VELTRON_OK;
}

size_t veltron_result_numbers(const veltron_result* result, long long* values, size_t capacity) {
    result = Checked(result);
    if (result == nullptr) {
        return 0;
    }
    std::size_t count = 0;
    const auto put = [&](long long value) {
        if (count < capacity && values != nullptr) {
            values[count] = value;
        }
        ++count;
    };
    put(result->Outcome);
    put(result->Command);
    put(result->VerbIndex);
    put(result->Template);
    put(static_cast<long long>(result->Objects.size()));
    for (const std::size_t object : result->Objects) {
        put(static_cast<long long>(object));
    }
    const auto putIndex = [&](std::size_t index) { put(index == VELTRON_NONE ? -1 : static_cast<long long>(index)); };
    for (std::size_t i = 0; i < result->Objects.size(); ++i) {
        const std::size_t candidates = veltron_result_candidate_count(result, i);
        putIndex(candidates);
        for (std::size_t k = 0; k < candidates; ++k) {
            putIndex(veltron_result_candidate(result, i, k));
        }
    }
    if (result->Outcome != VELTRON_RECOGNISED) {
        putIndex(veltron_result_failure_position(result));
        putIndex(veltron_result_failure_template(result));
        putIndex(veltron_result_failure_element(result));
        const std::size_t objects = veltron_result_failure_object_count(result);
        putIndex(objects);
        for (std::size_t i = 0; i < objects; ++i) {
            putIndex(veltron_result_failure_object(result, i));
        }
    }
    return count;
}

const char* veltron_result_object_name(const veltron_result* result, size_t i) {
    result = Checked(result);
    if (result == nullptr || i >= result->Objects.size()) {
        return nullptr;
    }
    return result->Words.Utf8(i);
}

size_t veltron_result_element_count(const veltron_result* result) {
    result = Checked(result);
    return result == nullptr ? 0 : result->ElementCount;
}

long veltron_result_element_object(const veltron_result* result, size_t i) {
    result = Checked(result);
    const veltron_result::TElement* element = ElementAt(result, i);
    return element == nullptr ? -1 : element->Object;
}

size_t veltron_result_element_object_index(const veltron_result* result, size_t i) {
    result = Checked(result);
    const veltron_result::TElement* element = ElementAt(result, i);
    return element == nullptr || element->Object < 0 ? VELTRON_NONE : static_cast<std::size_t>(element->Object);
}

const char* veltron_result_element_prefix(const veltron_result* result, size_t i) {
    result = Checked(result);
    const veltron_result::TElement* element = ElementAt(result, i);
    return element == nullptr || !element->HasPrefix ? nullptr : result->Words.Utf8(element->Prefix);
}

const char* veltron_result_element_word(const veltron_result* result, size_t i) {
    result = Checked(result);
    const veltron_result::TElement* element = ElementAt(result, i);
    return element == nullptr ? nullptr : result->Words.Utf8(element->Word);
}

size_t veltron_result_parameter_count(const veltron_result* result) {
    result = Checked(result);
    return result == nullptr ? 0 : result->Parameters.size();
}

size_t veltron_result_parameter(const veltron_result* result, size_t i) {
    result = Checked(result);
    const std::size_t* parameter = At(result, &veltron_result::Parameters, i);
    return parameter == nullptr ? 0 : *parameter;
}

size_t veltron_result_report_line_count(const veltron_result* result) {
    result = Checked(result);
    return result == nullptr ? 0 : result->Report.size();
}

const char* veltron_result_report_line(const veltron_result* result, size_t i) {
    result = Checked(result);
    return result == nullptr ? nullptr : result->Report.Utf8(i);
}

size_t veltron_result_candidate_count(const veltron_result* result, size_t i) {
    result = Checked(result);
    if (result == nullptr || i + 1 >= result->CandidateStarts.size()) {
        return 0;
    }
    return result->CandidateStarts[i + 1] - result->CandidateStarts[i];
}

size_t veltron_result_candidate(const veltron_result* result, size_t i, size_t k) {
    result = Checked(result);
    if (k >= veltron_result_candidate_count(result, i)) {
        return VELTRON_NONE;
    }
    return result->Candidates[result->CandidateStarts[i] + k];
}

const char* veltron_result_failure_reason(const veltron_result* result) {
    result = Checked(result);
    return result == nullptr ? nullptr : result->FailureReason;
}

const char* veltron_result_failure_word(const veltron_result* result) {
    result = Checked(result);
    return result == nullptr || result->FailureReason == nullptr ? nullptr : result->Words.Utf8(result->FailureWord);
}

size_t veltron_result_failure_position(const veltron_result* result) {
    result = Checked(result);
    return result == nullptr ? VELTRON_NONE : result->FailurePosition;
}

size_t veltron_result_failure_template(const veltron_result* result) {
    result = Checked(result);
    return result == nullptr ? VELTRON_NONE : result->FailureTemplate;
}

size_t veltron_result_failure_element(const veltron_result* result) {
    result = Checked(result);
    return result == nullptr ? VELTRON_NONE : result->FailureElement;
}

size_t veltron_result_failure_object_count(const veltron_result* result) {
    result = Checked(result);
    return result == nullptr ? 0 : result->FailureObjects.size();
}

size_t veltron_result_failure_object(const veltron_result* result, size_t i) {
    result = Checked(result);
    const std::size_t* object = At(result, &veltron_result::FailureObjects, i);
    return object == nullptr ? VELTRON_NONE : *object;
}

namespace {

const veltron_result::TSuggestion* SuggestionAt(const veltron_result* result, std::size_t i) noexcept {
    return result == nullptr || i >= result->SuggestionCount ? nullptr : &result->Suggestions[i];
}

// The holders of suggestion i when they are of the kind asked for (commands or objects).
const std::vector<std::size_t>* HoldersAt(const veltron_result* result, std::size_t i, bool commands) noexcept {
    const veltron_result::TSuggestion* suggestion = SuggestionAt(result, i);
    return suggestion == nullptr || result->SuggestsVerbs != commands ? nullptr : &suggestion->Holders;
}

size_t HolderCount(const veltron_result* result, std::size_t i, bool commands) noexcept {
    const std::vector<std::size_t>* holders = HoldersAt(result, i, commands);
    return holders == nullptr ? 0 : holders->size();
}

size_t Holder(const veltron_result* result, std::size_t i, std::size_t k, bool commands) noexcept {
    const std::vector<std::size_t>* holders = HoldersAt(result, i, commands);
    return holders == nullptr || k >= holders->size() ? VELTRON_NONE : (*holders)[k];
}

} // namespace

size_t veltron_result_suggestion_count(const veltron_result* result) {
    result = Checked(result);
    return result == nullptr ? 0 : result->SuggestionCount;
}

const char* veltron_result_suggestion_text(const veltron_result* result, size_t i) {
    result = Checked(result);
    const veltron_result::TSuggestion* suggestion = SuggestionAt(result, i);
    return suggestion == nullptr ? nullptr : suggestion->Text.c_str();
}

size_t veltron_result_suggestion_object_count(const veltron_result* result, size_t i) {
    result = Checked(result);
    return HolderCount(result, i, false);
}

size_t veltron_result_suggestion_object(const veltron_result* result, size_t i, size_t k) {
    result = Checked(result);
    return Holder(result, i, k, false);
}

size_t veltron_result_suggestion_command_count(const veltron_result* result, size_t i) {
    result = Checked(result);
    return HolderCount(result, i, true);
}

size_t veltron_result_suggestion_command(const veltron_result* result, size_t i, size_t k) {
    result = Checked(result);
    return Holder(result, i, k, true);
}

veltron_status veltron_recognise_numbers(const veltron_recogniser* r, const char* phrase_utf8, size_t size,
                                         const size_t* scope, size_t scope_count, unsigned flags,
                                         veltron_numbers* numbers) {
    if (numbers == nullptr) {
        return VELTRON_ERROR_ARGUMENT;
    }
    numbers->count = 0;
    const veltron_status status =
        veltron_recognise_scope(r, phrase_utf8, size, scope, scope_count, flags, &numbers->result);
    if (status != VELTRON_OK) {
        return status;
    }
    try {
        veltron_result* result = numbers->result;
        // No room at all where values is NULL, whatever capacity says.
        const std::size_t capacity = numbers->values == nullptr ? 0 : numbers->capacity;
        numbers->count = veltron_result_numbers(result, numbers->values, capacity);
        const bool numbersSay = result->Outcome == VELTRON_RECOGNISED && (flags & VELTRON_WITH_REPORT) == 0U;
        if (numbersSay && numbers->count <= capacity) {
            veltron_result_free(result);
            numbers->result = nullptr;
        }
        return VELTRON_OK;
    } catch (...) {
        veltron_result_free(numbers->result);
        numbers->result = nullptr;
        numbers->count = 0;
        return VELTRON_ERROR_NO_MEMORY;
    }
}

void veltron_result_free(veltron_result* result) {
    if (result == nullptr) {
        return;
    }
    if (result->Mark != kLiveResult) {
        MisusedResult("veltron_result_free: этот результат уже освобождён");
        return; // a release build ignores a second free rather than hand the result to two callers
    }
    result->Mark = kFreedResult;
    std::unique_ptr<veltron_result> owned(result);
#if VELTRON_POISON_RESULTS
    Quarantine(std::move(owned));
#else
    try {
        std::vector<std::unique_ptr<veltron_result>>& recycled = veltron::ThreadOwn<TThreadWork>().RecycledResults;
        if (recycled.size() < kRecycledResults && owned->LargestPhrase <= kKeptPhraseBytes) {
            recycled.push_back(std::move(owned));
        }
    } catch (...) {
        // No room to keep it: it is freed.
    }
#endif
}

const char* veltron_outcome_name(veltron_outcome outcome) {
    // A C caller may pass any int; in C++ a value outside the enumerators is no value of the type,
    // so the argument is read as the int it is before it is compared.
    const int value = CallersInt(outcome);
    if (value < 0 || static_cast<std::size_t>(value) >= veltron::kOutcomeCount) {
        return nullptr;
    }
    // The names are string literals, so the view's bytes end with a zero.
    return veltron::OutcomeName(static_cast<TOutcome>(value)).data();
}

veltron_recogniser* veltron_open(const char* templates_path, const char* dictionary_path, char** error) {
    veltron_recogniser* recogniser = nullptr;
    const char* const paths[] = {templates_path}; // NOLINT(*-avoid-c-arrays): the C interface's own
    if (templates_path == nullptr) {
        if (error != nullptr) {
            *error = nullptr;
        }
        SetError(error, "templates_path — NULL вместо пути к файлу команды.");
        return nullptr;
    }
    static_cast<void>(veltron_open_files(paths, 1, dictionary_path, &recogniser, error));
    return recogniser;
}

char* veltron_recognise_json(const veltron_recogniser* r, const char* phrase_utf8) {
    try {
        if (r == nullptr || phrase_utf8 == nullptr) {
            return CopyForCaller(veltron::lib::ErrorJson(
                phrase_utf8 == nullptr ? std::nullopt : std::optional<std::string_view>(phrase_utf8),
                r == nullptr ? "Распознаватель — NULL." : "Фраза — NULL."));
        }
        // Written in the thread's own text, which keeps its room, and handed out as a copy.
        std::string& json = veltron::ThreadOwn<TThreadWork>().Json;
        const std::string_view phrase(phrase_utf8);
        veltron::lib::WriteRecognitionJson(*r->Vocabulary, phrase, VELTRON_WITH_REPORT, veltron::TScope(), json);
        char* copy = CopyForCaller(json);
        if (phrase.size() > kKeptPhraseBytes) {
            std::string().swap(json); // a long phrase's room goes back
        }
        return copy;
    } catch (...) {
        // Only memory can run out here; there is then no room for a message either.
        return nullptr;
    }
}

void veltron_free_string(char* s) {
    std::free(s);
}

void veltron_close(veltron_recogniser* r) {
    const std::unique_ptr<veltron_recogniser> owned(r);
}

} // extern "C"
