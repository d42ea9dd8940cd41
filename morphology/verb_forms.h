// The forms of a command verb from its infinitive, in Windows-1251: what an author puts into the
// verb list (взять: возьми, возьмите, возьму, возьмём).
#pragma once

#include "morphology/forms_table.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltron::morphology {

struct TVerbOptions {
    bool KeepYo = true;     // ё where the dictionary has it; otherwise every ё is written е
    bool GuessOnly = false; // guess as if the verb were not in the dictionary (for measuring guesses)
};

// One verb behind the spelling: its forms, empty where it has none (победить: no first person).
struct TVerbReading {
    std::string Infinitive;
    std::string Imperative;       // возьми
    std::string ImperativePlural; // возьмите
    std::string First;            // возьму: the first person singular
    std::string Inclusive;        // возьмём: the inclusive imperative, where the verb has one
    bool Perfective = false;
    bool Guessed = false; // the verb is not in the dictionary: its forms are a guess

    // The distinct forms in the order above: what goes into a verb list.
    [[nodiscard]] std::vector<std::string> Forms() const;

    friend bool operator==(const TVerbReading&, const TVerbReading&) = default;
};

enum class TVerbRefusal {
    Empty,           // no word at all
    NotAWord,        // something else than one word of Russian letters
    NotAnInfinitive, // the word does not end as an infinitive does (-ть, -ти, -чь, with -ся or -сь)
};

struct TVerbResult {
    // Every verb behind the spelling, the one to take first (perfective before imperfective when
    // the corpus does not tell them apart); for a guess, the likeliest pattern. Empty when refused.
    std::vector<TVerbReading> Verbs;
    std::optional<TVerbRefusal> Refusal;
};

// Uses the built-in table (read on the first call).
[[nodiscard]] TVerbResult VerbForms(std::string_view infinitive, const TVerbOptions& options = {});
[[nodiscard]] TVerbResult VerbForms(const TFormsTable& table, std::string_view infinitive,
                                    const TVerbOptions& options = {});

} // namespace veltron::morphology
