// The phrase recogniser of Вельтрон for programs of their own: load a template file and, if there
// is one, a dictionary file once, then recognise typed phrases from any number of threads.
//
//     const veltron::TRecogniser recogniser("game.tem", "game.dic");
//     const veltron::TRecognition result = recogniser.Recognise("взять книгу со стола");
//     if (result.Outcome == veltron::TRecognitionOutcome::Recognised) {
//         // result.Template == 2, result.Objects == {3, 4}
//     }
//
// All text in and out is UTF-8. Object numbers are positions in the dictionary file, from 0;
// template numbers are positions in the template file, from 0.
#pragma once

#include "veltron/export.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace veltron {

namespace detail {
struct TVocabulary;
}

// A file that cannot be read or is damaged. what() is the message that the window program and
// veltron-cli show for it (UTF-8, in Russian for a damaged file), naming the file.
class VELTRON_API TLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A phrase that is not UTF-8 or holds a character that the vocabulary's code page (Windows-1251)
// cannot hold; what() says which character.
class VELTRON_API TPhraseError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// How a recognition ended; the report's last line (before its footer) tells the same.
enum class TRecognitionOutcome {
    NoVerbs,            // the template file has no verb forms
    NoVerbInPhrase,     // the phrase is empty or only spaces
    UnknownVerb,        // its first word is none of the verb forms
    UnknownWord,        // an object element's word is not in the dictionary
    InvalidCombination, // the qualifying word of one object before the main word of another
    NoTemplates,        // the template file has no templates
    Recognised,         // a template consumed the whole phrase
    NotRecognised,      // every template failed
};

// What one element of the matched template took from the phrase.
struct TRecognisedElement {
    std::optional<std::size_t> Object; // an object element: the object's number; a constant: none
    std::optional<std::string> Prefix; // the object's qualifying word, when the phrase named it
    std::string Word;                  // the object's main word, or the constant's word

    friend bool operator==(const TRecognisedElement&, const TRecognisedElement&) = default;
};

struct TRecognition {
    TRecognitionOutcome Outcome = TRecognitionOutcome::NoVerbs;
    // The template that consumed the phrase and what each of its elements took; none and empty
    // unless Outcome is Recognised.
    std::optional<std::size_t> Template;
    std::vector<TRecognisedElement> Elements;
    std::vector<std::size_t> Objects; // the matched template's object numbers, in element order
    // The objects confirmed in every template tried, failed ones included, as the report lists
    // them; empty when the recognition ended before the templates.
    std::vector<std::size_t> Parameters;
    // The report, line by line, when it was asked for; otherwise empty.
    std::vector<std::string> Report;
};

enum class TReportLines : bool { Omitted, Wanted };

// One loaded vocabulary. It never changes after loading and keeps nothing from one phrase to the
// next: every recognition is that of a freshly loaded vocabulary. Recognise is const and may be
// called from any number of threads at once on the same recogniser: loading builds every look-up
// index that the templates need, so that recognising only reads. Copies share the vocabulary.
class VELTRON_API TRecogniser {
public:
    // Loads the template file and, when dictionaryPath is given, the dictionary file (without a
    // dictionary every object element fails). Throws TLoadError.
    explicit TRecogniser(const std::string& templatesPath, const std::optional<std::string>& dictionaryPath = {});
    ~TRecogniser();
    TRecogniser(const TRecogniser& other);
    TRecogniser& operator=(const TRecogniser& other);
    // A recogniser moved from may only be assigned to or destroyed.
    TRecogniser(TRecogniser&& other) noexcept;
    TRecogniser& operator=(TRecogniser&& other) noexcept;

    // Recognises one phrase as typed: runs of spaces collapsed, capitals lowered, as the window's
    // check does. Builds the report only when it is wanted. Throws TPhraseError.
    [[nodiscard]] TRecognition Recognise(std::string_view phrase, TReportLines report = TReportLines::Omitted) const;

    [[nodiscard]] std::size_t VerbCount() const noexcept;
    [[nodiscard]] std::size_t TemplateCount() const noexcept;
    [[nodiscard]] std::size_t ObjectCount() const noexcept;

private:
    std::shared_ptr<const detail::TVocabulary> vocabulary_;
};

// "recognised", "unknown-word", ...: the outcome as the JSON results of veltron-cli name it.
VELTRON_API std::string_view OutcomeName(TRecognitionOutcome outcome);

} // namespace veltron
