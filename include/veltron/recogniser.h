// The phrase recogniser of Вельтрон for C++ programs (C++17 and later): load a vocabulary (one
// dictionary file and one template file per command) once, then recognise typed phrases from any
// number of threads.
//
//     const auto recogniser = veltron::TRecogniser::FromFiles({"открыть.tem", "взять.tem", "положить.tem"},
//     "game.dic"); const veltron::TRecognition result = recogniser.Recognise("взять книгу со стола"); if
//     (result.Outcome == veltron::TRecognitionOutcome::Recognised) {
//         // recogniser.CommandName(*result.Command) == "взять", *result.Verb == "взять",
//         // result.Objects == {3, 4}, result.Names == {"книга", "стол"}
//     }
//
// All text in and out is UTF-8. Object numbers are positions in the dictionary file, from 0;
// template numbers are positions in their command's template file, from 0; commands are numbered
// in the order given, from 0.
//
// Everything here is inline code over the C interface (veltron/veltron.h), the library's only
// exported API, so it shares that interface's compatibility promise: programs built against any
// 1.x header run against every later 1.x library, and a later 1.x header may add members and
// functions here but changes none of those that are here. (Release 1.1 replaced 1.0's constructors
// from paths by FromFiles and FromFolder, so that a dictionary can no longer be taken for a command:
// the C interface, which is what a program links against, stayed as it was.)
#pragma once

#if !defined(__cplusplus) || (__cplusplus < 201703L && !(defined(_MSVC_LANG) && _MSVC_LANG >= 201703L))
#error "veltron/recogniser.h needs C++17 or later (-std=c++17); a C program includes veltron/veltron.h"
#endif

#include "veltron/veltron.h"

#include <cstddef>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veltron {

// A vocabulary that cannot be loaded. what() is the message that the window program shows for it,
// naming the file; Status() tells a file that cannot be read (VELTRON_ERROR_FILE) from a damaged
// one (VELTRON_ERROR_DAMAGED).
class TLoadError : public std::runtime_error {
public:
    TLoadError(veltron_status status, const std::string& message) : std::runtime_error(message), status_(status) {}
    [[nodiscard]] veltron_status Status() const noexcept { return status_; }

private:
    veltron_status status_;
};

// A phrase that is not UTF-8, holds a character that the vocabulary's code page (Windows-1251)
// cannot hold, or is longer than 64 MiB; what() says which.
class TPhraseError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// How a recognition ended; the report's last line (before its footer) tells the same.
enum class TRecognitionOutcome {
    Recognised = VELTRON_RECOGNISED,        // a template consumed the whole phrase
    NotRecognised = VELTRON_NOT_RECOGNISED, // every template of the command failed
    UnknownVerb = VELTRON_UNKNOWN_VERB,     // its first word is no command's verb form
    UnknownWord = VELTRON_UNKNOWN_WORD,     // an object element's word is not in the dictionary
    InvalidCombination =
        VELTRON_INVALID_COMBINATION,            // the qualifying word of one object before the main word of another
    NoVerbInPhrase = VELTRON_NO_VERB_IN_PHRASE, // the phrase is empty or only spaces
    NoVerbs = VELTRON_NO_VERBS,                 // no command has a verb form
    NoTemplates = VELTRON_NO_TEMPLATES,         // the command has no templates
};

// What one element of the matched template took from the phrase.
struct TRecognisedElement {
    std::optional<std::size_t> Object; // an object element: the object's number; a constant: none
    std::optional<std::string> Prefix; // the object's qualifying word, when the phrase named it
    std::string Word;                  // the object's main word, or the constant's word

    friend bool operator==(const TRecognisedElement& a, const TRecognisedElement& b) {
        return a.Object == b.Object && a.Prefix == b.Prefix && a.Word == b.Word;
    }
    friend bool operator!=(const TRecognisedElement& a, const TRecognisedElement& b) { return !(a == b); }
};

// A near form offered for an unknown verb or word (veltron_result_suggestion_*): its text (as
// stored, lower-cased) and the commands whose verb forms hold it (for a verb) or the objects whose
// forms in the element's case it is (for a word).
struct TSuggestedForm {
    std::string Text;
    std::vector<std::size_t> Commands;
    std::vector<std::size_t> Objects;

    friend bool operator==(const TSuggestedForm& a, const TSuggestedForm& b) {
        return a.Text == b.Text && a.Commands == b.Commands && a.Objects == b.Objects;
    }
    friend bool operator!=(const TSuggestedForm& a, const TSuggestedForm& b) { return !(a == b); }
};

// Why a recognition did not recognise its phrase, in the standing command's last try (1.1).
struct TRecognitionFailure {
    // "unknown-verb", "unknown", "missing", "other-case", "invalid-combination", "no-fit",
    // "no-verbs", "no-verb-in-phrase" or "no-templates" (see veltron_result_failure_reason).
    std::string Reason;
    std::string Word;         // as formatted; empty when the phrase had ended
    std::size_t Position = 0; // among the phrase's words, the verb 0
    std::optional<std::size_t> Template;
    std::optional<std::size_t> Element;
    std::vector<std::size_t> Objects; // invalid-combination: the qualifying word's, the main word's

    friend bool operator==(const TRecognitionFailure& a, const TRecognitionFailure& b) {
        return a.Reason == b.Reason && a.Word == b.Word && a.Position == b.Position && a.Template == b.Template &&
               a.Element == b.Element && a.Objects == b.Objects;
    }
    friend bool operator!=(const TRecognitionFailure& a, const TRecognitionFailure& b) { return !(a == b); }
};

struct TRecognition {
    TRecognitionOutcome Outcome = TRecognitionOutcome::NoVerbs;
    // The command that analysed the phrase; none when no command held the verb.
    std::optional<std::size_t> Command;
    // The verb form as that command lists it (the first equal to the typed verb) and its index
    // there; none when no verb form matched.
    std::optional<std::string> Verb;
    std::optional<std::size_t> VerbIndex;
    // The template that consumed the phrase, what each of its elements took, its objects in
    // element order and their names (each object's nominative as the author wrote it); none and
    // empty unless Outcome is Recognised.
    std::optional<std::size_t> Template;
    std::vector<TRecognisedElement> Elements;
    std::vector<std::size_t> Objects;
    std::vector<std::string> Names;
    // The objects confirmed in every template tried, failed ones included, as the report lists
    // them; empty when the recognition ended before the templates.
    std::vector<std::size_t> Parameters;
    // The report, line by line, when it was asked for; otherwise empty.
    std::vector<std::string> Report;
    // For an unknown verb or word, the near forms offered, nearest first; otherwise empty.
    std::vector<TSuggestedForm> Suggestions;
    // For each of Objects: every object that its words name in that case, in dictionary order, the
    // one taken first; a game asks "which one?" when there are several (1.1).
    std::vector<std::vector<std::size_t>> Candidates;
    // None when Outcome is Recognised; otherwise why it failed (1.1).
    std::optional<TRecognitionFailure> Failure;
};

enum class TReportLines : bool { Omitted, Wanted };

// How the phrase is read: as the window's check reads it, or as players type it (VELTRON_LENIENT:
// a tab or a no-break space separates words, and . , ! ? ; : « » " ' are dropped around words).
enum class TPhraseReading : bool { AsTyped, Lenient };

// When the dictionary's look-up tables are built: when a phrase first needs them (the open is then
// quick, and the first phrases a little slower), or all during the open, for a program that wants
// no pause later.
enum class TLookupTables : bool { WhenNeeded, AtOpen };

// The cases of an object's forms, in the dictionary's order ("ИП" to "ПП").
enum class TCase : std::size_t { Nominative, Genitive, Dative, Accusative, Instrumental, Prepositional };

// One element of a template: an object in a case (Code VELTRON_ELEMENT_OBJECT, Param the case
// code such as "ВП") or a constant word (VELTRON_ELEMENT_CONSTANT, Param the word).
struct TTemplateElement {
    int Code = VELTRON_ELEMENT_OBJECT;
    std::string Param;
};

struct TCommandTemplate {
    std::vector<TTemplateElement> Elements;
    std::string AuxText; // empty when it has none
};

// A file's content in memory and its name (for a template file, the command's name).
struct TVocabularyFile {
    std::string Name;
    std::string_view Bytes;
};

// The version of the library that runs, "1.1.0", and as 10000 × major + 100 × minor + patch.
inline std::string_view LibraryVersion() {
    return veltron_version();
}
inline unsigned long LibraryVersionNumber() {
    return veltron_version_number();
}

// "recognised", "unknown-word", ...: the outcome as the JSON results of veltron-cli name it.
inline std::string_view OutcomeName(TRecognitionOutcome outcome) {
    const char* name = veltron_outcome_name(static_cast<veltron_outcome>(outcome));
    return name == nullptr ? std::string_view() : std::string_view(name);
}

namespace detail {

inline std::string TextOf(const char* text) {
    return text == nullptr ? std::string() : std::string(text);
}

inline std::optional<std::size_t> IndexOf(long index) {
    return index < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(index));
}

struct TRecogniserClose {
    void operator()(veltron_recogniser* r) const noexcept { veltron_close(r); }
};

struct TResultFree {
    void operator()(veltron_result* r) const noexcept { veltron_result_free(r); }
};

struct TStringFree {
    void operator()(char* s) const noexcept { veltron_free_string(s); }
};

using TOwnedString = std::unique_ptr<char, TStringFree>;

// Turns an open's status into the recogniser or the exception.
inline std::shared_ptr<veltron_recogniser> Opened(veltron_status status, veltron_recogniser* r, char* error) {
    const TOwnedString message(error);
    if (status == VELTRON_OK) {
        return {r, TRecogniserClose()};
    }
    if (status == VELTRON_ERROR_NO_MEMORY) {
        throw std::bad_alloc();
    }
    if (status == VELTRON_ERROR_ARGUMENT) {
        throw std::invalid_argument(message ? message.get() : "Не задано ни одного файла команды.");
    }
    throw TLoadError(status, message ? message.get() : "");
}

inline std::vector<TSuggestedForm> SuggestionsOf(const veltron_result* result) {
    std::vector<TSuggestedForm> suggestions(veltron_result_suggestion_count(result));
    for (std::size_t i = 0; i < suggestions.size(); ++i) {
        TSuggestedForm& suggestion = suggestions[i];
        suggestion.Text = TextOf(veltron_result_suggestion_text(result, i));
        suggestion.Commands.resize(veltron_result_suggestion_command_count(result, i));
        for (std::size_t k = 0; k < suggestion.Commands.size(); ++k) {
            suggestion.Commands[k] = veltron_result_suggestion_command(result, i, k);
        }
        suggestion.Objects.resize(veltron_result_suggestion_object_count(result, i));
        for (std::size_t k = 0; k < suggestion.Objects.size(); ++k) {
            suggestion.Objects[k] = veltron_result_suggestion_object(result, i, k);
        }
    }
    return suggestions;
}

inline std::vector<const char*> CPaths(const std::vector<std::string>& paths) {
    std::vector<const char*> c;
    c.reserve(paths.size());
    for (const std::string& path : paths) {
        c.push_back(path.c_str());
    }
    return c;
}

inline const char* CPath(const std::optional<std::string>& path) {
    return path ? path->c_str() : nullptr;
}

inline std::optional<std::size_t> NumberOf(std::size_t number) {
    return number == VELTRON_NONE ? std::nullopt : std::optional<std::size_t>(number);
}

inline std::optional<TRecognitionFailure> FailureOf(const veltron_result* result) {
    const char* reason = veltron_result_failure_reason(result);
    if (reason == nullptr) {
        return std::nullopt;
    }
    TRecognitionFailure failure;
    failure.Reason = reason;
    failure.Word = TextOf(veltron_result_failure_word(result));
    failure.Position = veltron_result_failure_position(result);
    failure.Template = NumberOf(veltron_result_failure_template(result));
    failure.Element = NumberOf(veltron_result_failure_element(result));
    const std::size_t objects = veltron_result_failure_object_count(result);
    for (std::size_t i = 0; i < objects; ++i) {
        failure.Objects.push_back(veltron_result_failure_object(result, i));
    }
    return failure;
}

inline TRecognition RecognitionOf(const veltron_result* result) {
    TRecognition recognition;
    recognition.Outcome = static_cast<TRecognitionOutcome>(veltron_result_outcome(result));
    recognition.Command = IndexOf(veltron_result_command(result));
    if (const char* verb = veltron_result_verb(result)) {
        recognition.Verb = verb;
    }
    recognition.VerbIndex = IndexOf(veltron_result_verb_index(result));
    recognition.Template = IndexOf(veltron_result_template(result));
    const std::size_t elements = veltron_result_element_count(result);
    recognition.Elements.resize(elements);
    for (std::size_t i = 0; i < elements; ++i) {
        TRecognisedElement& element = recognition.Elements[i];
        element.Object = IndexOf(veltron_result_element_object(result, i));
        if (const char* prefix = veltron_result_element_prefix(result, i)) {
            element.Prefix = prefix;
        }
        element.Word = TextOf(veltron_result_element_word(result, i));
    }
    const std::size_t objects = veltron_result_object_count(result);
    recognition.Objects.resize(objects);
    recognition.Names.resize(objects);
    for (std::size_t i = 0; i < objects; ++i) {
        recognition.Objects[i] = veltron_result_object(result, i);
        recognition.Names[i] = TextOf(veltron_result_object_name(result, i));
    }
    const std::size_t parameters = veltron_result_parameter_count(result);
    recognition.Parameters.resize(parameters);
    for (std::size_t i = 0; i < parameters; ++i) {
        recognition.Parameters[i] = veltron_result_parameter(result, i);
    }
    const std::size_t lines = veltron_result_report_line_count(result);
    recognition.Report.resize(lines);
    for (std::size_t i = 0; i < lines; ++i) {
        recognition.Report[i] = TextOf(veltron_result_report_line(result, i));
    }
    recognition.Suggestions = SuggestionsOf(result);
    recognition.Candidates.resize(objects);
    for (std::size_t i = 0; i < objects; ++i) {
        const std::size_t count = veltron_result_candidate_count(result, i);
        for (std::size_t k = 0; k < count; ++k) {
            recognition.Candidates[i].push_back(veltron_result_candidate(result, i, k));
        }
    }
    recognition.Failure = FailureOf(result);
    return recognition;
}

} // namespace detail

// One loaded vocabulary, or none (a default-constructed or moved-from recogniser, on which Recognise
// throws std::logic_error). It never changes after loading and keeps nothing from one phrase to the
// next: every recognition is that of a freshly loaded vocabulary. Recognise is const and may be
// called from any number of threads at once on the same recogniser. Copies share the vocabulary.
class TRecogniser {
public:
    TRecogniser() noexcept = default;

    // Loads a command set: one command per template file, named by its file name without folders
    // and ".tem", tried in this order, over the dictionary file when one is given (without a
    // dictionary every object element fails). Throws TLoadError, and std::invalid_argument for an
    // empty list.
    static TRecogniser FromFiles(const std::vector<std::string>& templatePaths,
                                 const std::optional<std::string>& dictionaryPath = std::nullopt,
                                 TLookupTables tables = TLookupTables::WhenNeeded) {
        const std::vector<const char*> paths = detail::CPaths(templatePaths);
        veltron_recogniser* r = nullptr;
        char* error = nullptr;
        const veltron_status status =
            veltron_open_files(paths.data(), paths.size(), detail::CPath(dictionaryPath), &r, &error);
        TRecogniser opened(detail::Opened(status, r, error));
        if (tables == TLookupTables::AtOpen) {
            opened.Prepare();
        }
        return opened;
    }

    // The commands of a folder: every "*.tem" file directly in it (not those whose names start with
    // "."), in byte order of the names, as veltron-cli takes a folder. Throws as FromFiles, and
    // TLoadError for a path that is no folder or a folder without template files.
    static TRecogniser FromFolder(const std::string& folder,
                                  const std::optional<std::string>& dictionaryPath = std::nullopt,
                                  TLookupTables tables = TLookupTables::WhenNeeded) {
        veltron_recogniser* r = nullptr;
        char* error = nullptr;
        const veltron_status status = veltron_open_folder(folder.c_str(), detail::CPath(dictionaryPath), &r, &error);
        TRecogniser opened(detail::Opened(status, r, error));
        if (tables == TLookupTables::AtOpen) {
            opened.Prepare();
        }
        return opened;
    }

    // Loads a command set from files in memory; the recogniser keeps its own copy, and each
    // command's name is its file's Name. Throws as the load from paths.
    static TRecogniser FromMemory(const std::vector<TVocabularyFile>& templates,
                                  const std::optional<TVocabularyFile>& dictionary = {}) {
        const auto cFile = [](const TVocabularyFile& file) {
            return veltron_file{file.Name.c_str(), file.Bytes.data(), file.Bytes.size()};
        };
        std::vector<veltron_file> files;
        files.reserve(templates.size());
        for (const TVocabularyFile& file : templates) {
            files.push_back(cFile(file));
        }
        std::optional<veltron_file> dictionaryFile;
        if (dictionary) {
            dictionaryFile = cFile(*dictionary);
        }
        veltron_recogniser* r = nullptr;
        char* error = nullptr;
        const veltron_status status =
            veltron_open_memory(files.data(), files.size(), dictionaryFile ? &*dictionaryFile : nullptr, &r, &error);
        return TRecogniser(detail::Opened(status, r, error));
    }

    // Recognises one phrase as typed: runs of spaces collapsed, capitals lowered, as the window's
    // check does, a line end at its end dropped. Builds the report only when it is wanted. Throws
    // TPhraseError.
    [[nodiscard]] TRecognition Recognise(std::string_view phrase, TReportLines report = TReportLines::Omitted,
                                         TPhraseReading reading = TPhraseReading::AsTyped) const {
        return RecogniseIn(nullptr, 0, phrase, report, reading);
    }

    // The same with only the objects listed at hand (their numbers in ascending order, as
    // veltron_recognise_scope takes them): the others do not exist for this phrase (1.1).
    [[nodiscard]] TRecognition Recognise(std::string_view phrase, const std::vector<std::size_t>& scope,
                                         TReportLines report = TReportLines::Omitted,
                                         TPhraseReading reading = TPhraseReading::AsTyped) const {
        static const std::size_t none = 0;
        return RecogniseIn(scope.empty() ? &none : scope.data(), scope.size(), phrase, report, reading);
    }

    // Builds every look-up table that the commands need now, so that no later phrase waits for one.
    void Prepare() const {
        if (veltron_prepare(recogniser_.get()) == VELTRON_ERROR_NO_MEMORY) {
            throw std::bad_alloc();
        }
    }

    [[nodiscard]] std::size_t CommandCount() const noexcept { return veltron_command_count(recogniser_.get()); }
    // The command's name (UTF-8); empty beyond the last.
    [[nodiscard]] std::string CommandName(std::size_t command) const {
        return detail::TextOf(veltron_command_name(recogniser_.get(), command));
    }
    // The verb forms and templates of all commands together.
    [[nodiscard]] std::size_t VerbCount() const noexcept { return Total(veltron_command_verb_count); }
    [[nodiscard]] std::size_t TemplateCount() const noexcept { return Total(veltron_command_template_count); }
    [[nodiscard]] std::size_t ObjectCount() const noexcept { return veltron_object_count(recogniser_.get()); }

    // A command's verb forms and templates as its file holds them; empty beyond the last command.
    [[nodiscard]] std::vector<std::string> Verbs(std::size_t command) const {
        std::vector<std::string> verbs(veltron_command_verb_count(recogniser_.get(), command));
        for (std::size_t i = 0; i < verbs.size(); ++i) {
            verbs[i] = detail::TextOf(veltron_command_verb(recogniser_.get(), command, i));
        }
        return verbs;
    }
    [[nodiscard]] std::vector<TCommandTemplate> Templates(std::size_t command) const {
        const veltron_recogniser* r = recogniser_.get();
        std::vector<TCommandTemplate> templates(veltron_command_template_count(r, command));
        for (std::size_t t = 0; t < templates.size(); ++t) {
            templates[t].AuxText = detail::TextOf(veltron_command_template_aux(r, command, t));
            templates[t].Elements.resize(veltron_command_template_element_count(r, command, t));
            for (std::size_t e = 0; e < templates[t].Elements.size(); ++e) {
                templates[t].Elements[e].Code = veltron_command_template_element_code(r, command, t, e);
                templates[t].Elements[e].Param =
                    detail::TextOf(veltron_command_template_element_param(r, command, t, e));
            }
        }
        return templates;
    }
    // An object's name as the results give it (its nominative), and its form in a case as a player
    // types it ("медную лампу"); empty beyond the last object.
    [[nodiscard]] std::string ObjectName(std::size_t object) const {
        return detail::TextOf(veltron_object_name(recogniser_.get(), object));
    }
    [[nodiscard]] std::string ObjectForm(std::size_t object, TCase grammaticalCase) const {
        return detail::TextOf(
            veltron_object_form(recogniser_.get(), object, static_cast<std::size_t>(grammaticalCase)));
    }
    // Whether it holds a vocabulary (false when default-constructed or moved from).
    explicit operator bool() const noexcept { return recogniser_ != nullptr; }

private:
    explicit TRecogniser(std::shared_ptr<veltron_recogniser> recogniser) : recogniser_(std::move(recogniser)) {}

    // scope: NULL for the whole dictionary.
    TRecognition RecogniseIn(const std::size_t* scope, std::size_t scopeCount, std::string_view phrase,
                             TReportLines report, TPhraseReading reading) const {
        veltron_result* result = nullptr;
        const unsigned flags = (report == TReportLines::Wanted ? VELTRON_WITH_REPORT : 0U) |
                               (reading == TPhraseReading::Lenient ? VELTRON_LENIENT : 0U);
        const veltron_status status =
            veltron_recognise_scope(recogniser_.get(), phrase.data(), phrase.size(), scope, scopeCount, flags, &result);
        const std::unique_ptr<veltron_result, detail::TResultFree> owned(result);
        switch (status) {
        case VELTRON_OK:
            return detail::RecognitionOf(owned.get());
        case VELTRON_ERROR_PHRASE: {
            const detail::TOwnedString problem(veltron_phrase_problem(phrase.data(), phrase.size()));
            throw TPhraseError(problem ? problem.get() : "Фразу нельзя распознать.");
        }
        case VELTRON_ERROR_NO_MEMORY:
            throw std::bad_alloc();
        default:
            throw std::logic_error("Распознаватель без словаря: он создан пустым или перемещён.");
        }
    }

    std::size_t Total(std::size_t (*count)(const veltron_recogniser*, std::size_t)) const noexcept {
        std::size_t total = 0;
        for (std::size_t i = 0; i < CommandCount(); ++i) {
            total += count(recogniser_.get(), i);
        }
        return total;
    }

    std::shared_ptr<veltron_recogniser> recogniser_;
};

} // namespace veltron
