#include "morphology/verb_forms.h"

#include "core/codepage.h"

#include <algorithm>
#include <array>

namespace veltron::morphology {
namespace {

constexpr unsigned char kYo = 0xb8;
constexpr unsigned char kYe = 0xe5;

bool IsLetter(unsigned char c) {
    return c >= 0xe0 || c == kYo;
}

std::string_view Trimmed(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        return {};
    }
    return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

// -ть, -ти, -чь, and the reflexive -ся, -сь after them.
bool EndsAsAnInfinitive(const std::string& word) {
    static const std::array<std::string, 3> endings = {Cp1251("ть"), Cp1251("ти"), Cp1251("чь")};
    static const std::array<std::string, 2> reflexive = {Cp1251("ся"), Cp1251("сь")};
    std::string_view base = word;
    for (const auto& ending : reflexive) {
        if (base.size() > ending.size() && base.ends_with(ending)) {
            base.remove_suffix(ending.size());
            break;
        }
    }
    return std::any_of(endings.begin(), endings.end(), [base](const std::string& ending) {
        return base.size() > ending.size() && base.ends_with(ending);
    });
}

std::string Form(std::string_view stem, std::string_view suffix, bool keepYo) {
    if (suffix == kAbsentSuffix) {
        return {};
    }
    std::string form = std::string(stem) + std::string(suffix);
    if (!keepYo) {
        std::replace(form.begin(), form.end(), static_cast<char>(kYo), static_cast<char>(kYe));
    }
    return form;
}

TVerbReading Reading(const TFormsTable& table, const TEntry& entry, std::string_view stem, bool guessed, bool keepYo) {
    const auto pattern = table.VerbPattern(entry.Pattern);
    return {Form(stem, pattern[0], keepYo),
            Form(stem, pattern[1], keepYo),
            Form(stem, pattern[2], keepYo),
            Form(stem, pattern[3], keepYo),
            Form(stem, pattern[4], keepYo),
            entry.Perfective,
            guessed};
}

TVerbResult Refused(TVerbRefusal refusal) {
    TVerbResult result;
    result.Refusal = refusal;
    return result;
}

void AddOnce(std::vector<TVerbReading>& verbs, TVerbReading reading) {
    if (std::find(verbs.begin(), verbs.end(), reading) == verbs.end()) {
        verbs.push_back(std::move(reading));
    }
}

} // namespace

std::vector<std::string> TVerbReading::Forms() const {
    std::vector<std::string> forms;
    for (const std::string* form : {&Infinitive, &Imperative, &ImperativePlural, &First, &Inclusive}) {
        if (!form->empty() && std::find(forms.begin(), forms.end(), *form) == forms.end()) {
            forms.push_back(*form);
        }
    }
    return forms;
}

TVerbResult VerbForms(const TFormsTable& table, std::string_view infinitive, const TVerbOptions& options) {
    const std::string word = LowerCase(Trimmed(infinitive));
    if (word.empty()) {
        return Refused(TVerbRefusal::Empty);
    }
    if (!std::all_of(word.begin(), word.end(), [](char c) { return IsLetter(static_cast<unsigned char>(c)); })) {
        return Refused(TVerbRefusal::NotAWord);
    }
    if (!EndsAsAnInfinitive(word)) {
        return Refused(TVerbRefusal::NotAnInfinitive);
    }
    TVerbResult result;
    if (!options.GuessOnly) {
        for (const TEntry& entry : table.Find(word)) {
            if (entry.Kind == TEntryKind::Verb) {
                AddOnce(result.Verbs, Reading(table, entry, entry.Stem, false, options.KeepYo));
            }
        }
    }
    if (result.Verbs.empty()) {
        // By analogy with the verbs of the longest shared ending: the likeliest pattern only.
        const auto guesses = table.Guess(word, TEntryFilter{TEntryKind::Verb});
        if (!guesses.empty()) {
            const auto& guess = guesses.front();
            result.Verbs.push_back(
                Reading(table, guess.Entry, std::string_view(word).substr(0, guess.StemSize), true, options.KeepYo));
            // The dictionary's spelling of the infinitive is the one typed.
            result.Verbs.back().Infinitive = word;
        }
    }
    if (result.Verbs.empty()) {
        return Refused(TVerbRefusal::NotAnInfinitive);
    }
    return result;
}

} // namespace veltron::morphology
