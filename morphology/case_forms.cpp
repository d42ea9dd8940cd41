#include "morphology/case_forms.h"

#include "core/codepage.h"

#include <algorithm>
#include <array>

namespace veltron::morphology {
namespace {

constexpr std::size_t kAccusative = 3;
constexpr std::size_t kPrepositional = 5;
constexpr unsigned char kYo = 0xb8;
constexpr unsigned char kYe = 0xe5;
// The nominatives of an adjective pattern: masculine, feminine, neuter, plural.
constexpr std::array<std::size_t, 4> kNominativeSlots = {0, 7, 13, 19};
// A guessed adjective must end with a full adjective ending (-ый, -ая, -ее...), not a bare stem.
constexpr std::size_t kShortestGuessedEnding = 2;

// The slot of an adjective pattern that agrees with a noun in one case. The 26 slots: masculine
// six cases and the animate accusative (0-6), feminine (7-12), neuter (13-18), plural six cases
// and the animate accusative (19-25).
std::size_t AgreementSlot(TGender gender, bool animate, std::size_t caseIndex) {
    switch (gender) {
    case TGender::Masculine:
        return caseIndex == kAccusative && animate ? 6 : caseIndex;
    case TGender::Feminine:
        return 7 + caseIndex;
    case TGender::Neuter:
        return 13 + caseIndex;
    case TGender::Plural:
        return caseIndex == kAccusative && animate ? 25 : 19 + caseIndex;
    }
    return caseIndex;
}

std::size_t NominativeSlot(TGender gender) {
    return AgreementSlot(gender, false, 0);
}

bool IsLetter(unsigned char c) {
    return c >= 0xe0 || c == kYo;
}

// Russian small letters, with hyphens only between letters (диван-кровать).
bool IsWord(std::string_view word) {
    if (word.empty() || word.front() == '-' || word.back() == '-' || word.find("--") != std::string_view::npos) {
        return false;
    }
    return std::all_of(word.begin(), word.end(),
                       [](char c) { return c == '-' || IsLetter(static_cast<unsigned char>(c)); });
}

std::vector<std::string> SplitWords(std::string_view text) {
    std::vector<std::string> words;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = text.find_first_not_of(" \t", pos);
        if (start == std::string_view::npos) {
            break;
        }
        const std::size_t end = std::min(text.find_first_of(" \t", start), text.size());
        words.push_back(LowerCase(text.substr(start, end - start)));
        pos = end;
    }
    return words;
}

bool EqualFolded(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return FoldYo(static_cast<unsigned char>(x)) == FoldYo(static_cast<unsigned char>(y));
           });
}

bool EndsWithFolded(std::string_view word, std::string_view suffix) {
    return word.size() >= suffix.size() && EqualFolded(word.substr(word.size() - suffix.size()), suffix);
}

// Forms of a word, each the stem followed by one of the pattern's suffixes.
template <std::size_t N>
std::array<std::string, N> Forms(std::string_view stem, std::span<const std::string_view> suffixes,
                                 const std::array<std::size_t, N>& slots) {
    std::array<std::string, N> forms;
    for (std::size_t i = 0; i < N; ++i) {
        forms[i] = std::string(stem) + std::string(suffixes[slots[i]]);
    }
    return forms;
}

// One way to read the noun: its six case forms and the second locative.
struct TNounReading {
    std::array<std::string, kNounPatternSize> Forms;
    TGender Gender = TGender::Masculine;
    bool Animate = false;
    bool Guessed = false;
};

// One way to read the adjective: its 26 agreement forms.
struct TAdjectiveReading {
    std::array<std::string, kAdjectivePatternSize> Forms;
    bool Guessed = false;
};

template <std::size_t N> constexpr std::array<std::size_t, N> Identity() {
    std::array<std::size_t, N> slots{};
    for (std::size_t i = 0; i < N; ++i) {
        slots[i] = i;
    }
    return slots;
}

class TReader {
public:
    TReader(const TFormsTable& table, const TFormsOptions& options) : table_(table), options_(options) {
        if (options.Gender) {
            filter_.Gender = &*options.Gender;
        }
        if (options.Animate) {
            filter_.Animate = &*options.Animate;
        }
    }

    [[nodiscard]] std::vector<TEntry> Entries(std::string_view word, TEntryKind kind) const {
        std::vector<TEntry> found;
        if (!options_.GuessOnly) {
            for (const TEntry& entry : table_.Find(word)) {
                if (entry.Kind == kind) {
                    found.push_back(entry);
                }
            }
        }
        return found;
    }

    [[nodiscard]] std::vector<TNounReading> Nouns(std::string_view word) const {
        std::vector<TNounReading> readings;
        for (const TEntry& entry : Entries(word, TEntryKind::Noun)) {
            if (filter_.Accepts(entry)) {
                readings.push_back(Noun(entry, false));
            }
        }
        if (!readings.empty()) {
            return readings;
        }
        // Not in the dictionary, or not with the gender and animacy given: by analogy.
        for (auto guess : table_.Guess(word, filter_)) {
            guess.Entry.Stem = word.substr(0, guess.StemSize);
            readings.push_back(Noun(guess.Entry, true));
        }
        if (readings.empty()) {
            // Nothing shares even its last letter: an indeclinable word is the safest guess.
            TNounReading reading;
            reading.Forms.fill(std::string(word));
            reading.Gender = options_.Gender.value_or(TGender::Masculine);
            reading.Animate = options_.Animate.value_or(false);
            reading.Guessed = true;
            readings.push_back(reading);
        }
        return readings;
    }

    // The adjective readings: the most frequent adjective first, and between equally frequent
    // ones, those whose nominative for `gender` was typed.
    [[nodiscard]] std::vector<TAdjectiveReading> Adjectives(std::string_view word, TGender gender) const {
        std::vector<TRankedAdjective> found;
        if (!options_.GuessOnly) {
            for (std::uint16_t p = 0; p < table_.AdjectivePatternCount(); ++p) {
                for (const std::size_t slot : kNominativeSlots) {
                    AddKnownAdjective(word, p, slot, slot == NominativeSlot(gender), found);
                }
            }
        }
        std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
            return a.Frequency != b.Frequency ? a.Frequency > b.Frequency : a.Agrees && !b.Agrees;
        });
        std::vector<TAdjectiveReading> readings;
        readings.reserve(found.size());
        for (auto& ranked : found) {
            readings.push_back(std::move(ranked.Reading));
        }
        if (readings.empty()) {
            if (auto guess = GuessAdjective(word, gender)) {
                readings.push_back(*guess);
            }
        }
        return readings;
    }

private:
    [[nodiscard]] TNounReading Noun(const TEntry& entry, bool guessed) const {
        TNounReading reading;
        reading.Forms = Forms(entry.Stem, table_.PatternOf(entry), Identity<kNounPatternSize>());
        reading.Gender = entry.Gender;
        if (entry.CommonGender && options_.Gender &&
            (*options_.Gender == TGender::Masculine || *options_.Gender == TGender::Feminine)) {
            reading.Gender = *options_.Gender;
        }
        reading.Animate = entry.Animate;
        reading.Guessed = guessed;
        return reading;
    }

    struct TRankedAdjective {
        TAdjectiveReading Reading;
        std::uint8_t Frequency;
        bool Agrees; // the typed word is the nominative for the noun's gender
    };

    void AddKnownAdjective(std::string_view word, std::uint16_t p, std::size_t slot, bool agrees,
                           std::vector<TRankedAdjective>& out) const {
        const auto pattern = table_.AdjectivePattern(p);
        if (!EndsWithFolded(word, pattern[slot])) {
            return;
        }
        const std::string stem(word.substr(0, word.size() - pattern[slot].size()));
        for (const TEntry& entry : Entries(stem + std::string(pattern[0]), TEntryKind::Adjective)) {
            if (entry.Pattern == p) {
                out.push_back(
                    {{Forms(entry.Stem, pattern, Identity<kAdjectivePatternSize>()), false}, entry.Frequency, agrees});
            }
        }
    }

    // The adjective pattern that the typed nominative can end with and that the dictionary's
    // adjectives of the same ending follow.
    [[nodiscard]] std::optional<TAdjectiveReading> GuessAdjective(std::string_view word, TGender gender) const {
        const TEntryFilter adjectives{TEntryKind::Adjective};
        std::vector<std::size_t> slots = {NominativeSlot(gender)};
        slots.insert(slots.end(), kNominativeSlots.begin(), kNominativeSlots.end());
        for (const std::size_t slot : slots) {
            for (std::uint16_t p = 0; p < table_.AdjectivePatternCount(); ++p) {
                const auto pattern = table_.AdjectivePattern(p);
                const std::string_view ending = pattern[slot];
                if (ending.size() < kShortestGuessedEnding || ending.size() >= word.size() ||
                    !EndsWithFolded(word, ending)) {
                    continue;
                }
                const std::string stem(word.substr(0, word.size() - ending.size()));
                const auto guesses = table_.Guess(stem + std::string(pattern[0]), adjectives);
                if (!guesses.empty() && guesses.front().Entry.Pattern == p) {
                    return TAdjectiveReading{Forms(std::string_view(stem), pattern, Identity<kAdjectivePatternSize>()),
                                             true};
                }
            }
        }
        return std::nullopt;
    }

    const TFormsTable& table_;
    const TFormsOptions& options_;
    TEntryFilter filter_;
};

void WriteYo(std::string& form, bool keepYo) {
    if (!keepYo) {
        std::replace(form.begin(), form.end(), static_cast<char>(kYo), static_cast<char>(kYe));
    }
}

// A word's stem (the longest common beginning of its six forms) and six endings, into the item
// from slot `base` on.
void FillWord(TItem& item, std::size_t base, std::array<std::string, kCaseCount> forms, bool keepYo) {
    for (auto& form : forms) {
        WriteYo(form, keepYo);
    }
    std::size_t stem = forms[0].size();
    for (const auto& form : forms) {
        stem = static_cast<std::size_t>(
            std::mismatch(forms[0].begin(), forms[0].begin() + static_cast<std::ptrdiff_t>(std::min(stem, form.size())),
                          form.begin())
                .first -
            forms[0].begin());
    }
    item[base] = forms[0].substr(0, stem);
    for (std::size_t k = 0; k < kCaseCount; ++k) {
        item[base + 1 + k] = forms[k].substr(stem);
    }
}

TItem MakeItem(const TNounReading& noun, const TAdjectiveReading* adjective, bool locative, bool keepYo) {
    TItem item;
    if (adjective != nullptr) {
        std::array<std::string, kCaseCount> forms;
        for (std::size_t k = 0; k < kCaseCount; ++k) {
            forms[k] = adjective->Forms[AgreementSlot(noun.Gender, noun.Animate, k)];
        }
        FillWord(item, kPrefixStemSlot, forms, keepYo);
    }
    std::array<std::string, kCaseCount> forms;
    std::copy_n(noun.Forms.begin(), kCaseCount, forms.begin());
    if (locative) {
        forms[kPrepositional] = noun.Forms[kLocativeSlot];
    }
    FillWord(item, kMainStemSlot, forms, keepYo);
    return item;
}

TFormsCandidate MakeCandidate(const TNounReading& noun, const TAdjectiveReading* adjective, bool keepYo) {
    TFormsCandidate candidate;
    candidate.Item = MakeItem(noun, adjective, false, keepYo);
    candidate.Gender = noun.Gender;
    candidate.Animate = noun.Animate;
    candidate.Guessed = noun.Guessed || (adjective != nullptr && adjective->Guessed);
    if (!EqualFolded(noun.Forms[kLocativeSlot], noun.Forms[kPrepositional])) {
        candidate.Locative = MakeItem(noun, adjective, true, keepYo);
    }
    return candidate;
}

TFormsResult Refused(TFormsRefusal refusal, std::size_t word = 0) {
    TFormsResult result;
    result.Refusal = refusal;
    result.RefusedWord = word;
    return result;
}

} // namespace

TFormsResult FormsFromNominative(std::string_view text, const TFormsOptions& options) {
    return FormsFromNominative(TFormsTable::BuiltIn(), text, options);
}

TFormsResult FormsFromNominative(const TFormsTable& table, std::string_view text, const TFormsOptions& options) {
    const std::vector<std::string> words = SplitWords(text);
    if (words.empty()) {
        return Refused(TFormsRefusal::Empty);
    }
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (!IsWord(words[i])) {
            return Refused(TFormsRefusal::NotAWord, i);
        }
    }
    if (words.size() > 2) {
        return Refused(TFormsRefusal::TooManyWords);
    }
    const TReader reader(table, options);
    const std::string& noun = words.back();
    if (reader.Entries(noun, TEntryKind::Noun).empty() && !reader.Entries(noun, TEntryKind::Adjective).empty()) {
        return Refused(TFormsRefusal::NoNoun);
    }
    const std::vector<TNounReading> nouns = reader.Nouns(noun);
    std::vector<TAdjectiveReading> adjectives;
    if (words.size() == 2) {
        adjectives = reader.Adjectives(words[0], nouns.front().Gender);
        if (adjectives.empty()) {
            return Refused(TFormsRefusal::SeveralNouns);
        }
    }
    TFormsResult result;
    for (const TNounReading& reading : nouns) {
        TFormsCandidate candidate =
            MakeCandidate(reading, adjectives.empty() ? nullptr : &adjectives.front(), options.KeepYo);
        if (std::find(result.Candidates.begin(), result.Candidates.end(), candidate) == result.Candidates.end()) {
            result.Candidates.push_back(std::move(candidate));
        }
    }
    return result;
}

} // namespace veltron::morphology
