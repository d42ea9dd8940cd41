// The fourteen slots of a dictionary object from its name in the nominative: one noun, or one
// adjective (or participle) followed by one noun, in Windows-1251.
#pragma once

#include "core/model.h"
#include "morphology/forms_table.h"

#include <optional>
#include <string_view>
#include <vector>

namespace veltron::morphology {

struct TFormsOptions {
    std::optional<TGender> Gender; // chooses among the dictionary's entries, restricts a guess
    std::optional<bool> Animate;
    bool KeepYo = true;     // ё where the dictionary has it; otherwise every ё is written е
    bool GuessOnly = false; // guess as if the words were not in the dictionary (for measuring guesses)
};

// One reading of the text: the object, and what it was made from.
struct TFormsCandidate {
    TItem Item; // lower-case; slots 0 to 6 empty without an adjective
    TGender Gender = TGender::Masculine;
    bool Animate = false;
    bool Guessed = false; // some word was not in the dictionary: its forms are a guess
    // The same object with the second locative (в шкафу) in the ПП slot, when the dictionary has
    // one that differs from the ordinary prepositional.
    std::optional<TItem> Locative;

    friend bool operator==(const TFormsCandidate&, const TFormsCandidate&) = default;
};

enum class TFormsRefusal {
    Empty,        // no word at all
    NotAWord,     // a word with something else than Russian letters and inner hyphens
    TooManyWords, // more than an adjective and a noun
    SeveralNouns, // two nouns (or a first word that cannot be an adjective)
    NoNoun,       // the last word is an adjective, not a noun
};

struct TFormsResult {
    // Every reading, the one to take first: the most frequent dictionary entry that fits the
    // options, then the others; for a guess, the likeliest patterns. Empty when refused.
    std::vector<TFormsCandidate> Candidates;
    std::optional<TFormsRefusal> Refusal;
    std::size_t RefusedWord = 0; // for NotAWord: the word's number, from 0
};

// Uses the built-in table (read on the first call).
[[nodiscard]] TFormsResult FormsFromNominative(std::string_view text, const TFormsOptions& options = {});
[[nodiscard]] TFormsResult FormsFromNominative(const TFormsTable& table, std::string_view text,
                                               const TFormsOptions& options = {});

} // namespace veltron::morphology
