// The fourteen slots of a dictionary object from its name in the nominative, in Windows-1251: one
// noun (a hyphenated one too: диван-кровать), a lone adjective used as a noun (больной), an
// adjective (or participle) and a noun, or two words of which the first is a noun: a noun and a
// noun (змей горыныч), a noun and a postposed adjective (кощей бессмертный), or a noun and a fixed
// genitive (мешок золота). Of two words the first goes into the prefix slots, the second into the
// main ones.
#pragma once

#include "core/model.h"
#include "morphology/forms_table.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltron::morphology {

// The longest text that is declined, in bytes (a letter is one byte in Windows-1251); a longer
// one is refused. The work is linear in the text below it.
inline constexpr std::size_t kLongestFormsText = 4096;

struct TFormsOptions {
    // Choose among the dictionary's readings; when none fits, each changes only what it names:
    // animacy the accusative, gender the agreement (the noun keeps its own forms). A guess keeps
    // to them.
    std::optional<TGender> Gender;
    std::optional<bool> Animate;
    bool KeepYo = true;     // ё where the dictionary has it; otherwise every ё is written е
    bool GuessOnly = false; // guess as if the words were not in the dictionary (for measuring guesses)
};

// One reading of the text: the object, and what it was made from.
struct TFormsCandidate {
    TItem Item;                          // lower-case; slots 0 to 6 empty without a prefix word
    TGender Gender = TGender::Masculine; // Plural: the object is named in the plural
    bool Animate = false;
    bool Guessed = false; // some word was not in the dictionary: its forms are a guess
    // Of two words the first, in the prefix slots, is the head noun, and the second depends on it
    // (мешок золота, змей горыныч, кощей бессмертный): the second alone, or both, name the object,
    // the head alone does not.
    bool HeadFirst = false;
    // The same object with the second locative (в шкафу) in the ПП slot, when the dictionary has
    // one that differs from the ordinary prepositional.
    std::optional<TItem> Locative;

    friend bool operator==(const TFormsCandidate&, const TFormsCandidate&) = default;
};

enum class TFormsRefusal {
    Empty,          // no word at all
    NotAWord,       // a word with something else than Russian letters and inner hyphens
    TooManyWords,   // three words or more: no stem and six endings hold their forms
    SeveralNouns,   // two words of which the first is neither an adjective nor a noun
    NoNoun,         // only adjectives, and not one used as a noun
    GenderMismatch, // the adjective's gender (as typed) is not the noun's
    NotNominative,  // a form of a word the dictionary knows, not its nominative: see Nominative
    TooLong,        // longer than kLongestFormsText
};

struct TFormsResult {
    // Every reading, the one to take first: the most frequent dictionary entry that fits the
    // options, then the others; for a guess, the likeliest patterns. Empty when refused.
    std::vector<TFormsCandidate> Candidates;
    std::optional<TFormsRefusal> Refusal;
    std::size_t RefusedWord = 0; // for NotAWord, GenderMismatch (the adjective): the word's number, from 0
    std::string Nominative;      // for NotNominative: the text in the nominative (книгу: книга)
};

// Uses the built-in table (read on the first call).
[[nodiscard]] TFormsResult FormsFromNominative(std::string_view text, const TFormsOptions& options = {});
[[nodiscard]] TFormsResult FormsFromNominative(const TFormsTable& table, std::string_view text,
                                               const TFormsOptions& options = {});

} // namespace veltron::morphology
