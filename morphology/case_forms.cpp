#include "morphology/case_forms.h"

#include "core/codepage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <utility>

namespace veltron::morphology {
namespace {

constexpr std::size_t kNominative = 0;
constexpr std::size_t kGenitive = 1;
constexpr std::size_t kAccusative = 3;
constexpr std::size_t kInstrumental = 4;
constexpr std::size_t kPrepositional = 5;
constexpr unsigned char kYo = 0xb8;
constexpr unsigned char kYe = 0xe5;
constexpr char kHyphen = '-';
// The nominatives of an adjective pattern: masculine, feminine, neuter, plural (in TGender's order).
constexpr std::array<std::size_t, 4> kNominativeSlots = {0, 7, 13, 19};
// A guessed adjective must end with a full adjective ending (-ый, -ая, -ее...), not a bare stem.
constexpr std::size_t kShortestGuessedEnding = 2;

using TCaseForms = std::array<std::string, kCaseCount>;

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
    return AgreementSlot(gender, false, kNominative);
}

unsigned GenderBit(TGender gender) {
    return 1U << static_cast<unsigned>(gender);
}

bool IsLetter(unsigned char c) {
    return c >= 0xe0 || c == kYo;
}

// Russian small letters, with hyphens only between letters (диван-кровать).
bool IsWord(std::string_view word) {
    if (word.empty() || word.front() == kHyphen || word.back() == kHyphen ||
        word.find("--") != std::string_view::npos) {
        return false;
    }
    return std::all_of(word.begin(), word.end(),
                       [](char c) { return c == kHyphen || IsLetter(static_cast<unsigned char>(c)); });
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

bool EndsWithFolded(std::string_view word, std::string_view suffix) {
    return word.size() >= suffix.size() && SameLetters(word.substr(word.size() - suffix.size()), suffix);
}

// First parts of compound nouns that stay as they are while the second part declines
// (интернет-кафе, бизнес-центр, пресс-служба).
bool IsInvariableFirstPart(std::string_view part) {
    static const std::vector<std::string> parts = [] {
        std::vector<std::string> list;
        for (const char* utf8 :
             {"интернет", "бизнес", "веб",  "пресс", "экс",  "вице",  "лейб",   "обер",   "унтер", "штаб",
              "блиц",     "топ",    "поп",  "рок",   "арт",  "шоу",   "фитнес", "онлайн", "офис",  "секс",
              "кибер",    "супер",  "мега", "гипер", "мини", "макси", "медиа",  "фото",   "видео", "аудио",
              "эко",      "евро",   "авиа", "авто",  "мото", "вело",  "радио",  "теле",   "стоп"}) {
            list.push_back(Cp1251(utf8));
        }
        return list;
    }();
    return std::find(parts.begin(), parts.end(), part) != parts.end();
}

bool IsVowel(unsigned char c) {
    static const std::string vowels = Cp1251("аеёиоуыэюя");
    return vowels.find(static_cast<char>(c)) != std::string::npos;
}

// A word shaped as a patronymic (горыныч, никитич, петрович): -ич or -ыч after a stem of two
// syllables or more, whose ending is unstressed, so that the instrumental is -ем (горынычем), not
// the -ом of a stressed ending (кирпичом, Ильичом), which a guess by the nearest words may give.
bool IsPatronymicShaped(std::string_view word) {
    static const std::string ich = Cp1251("ич");
    static const std::string ych = Cp1251("ыч");
    if (word.size() < ich.size() || (!word.ends_with(ich) && !word.ends_with(ych))) {
        return false;
    }
    const std::string_view stem = word.substr(0, word.size() - ich.size());
    return std::count_if(stem.begin(), stem.end(), [](char c) { return IsVowel(static_cast<unsigned char>(c)); }) >= 2;
}

// A compound that the dictionary files with its first half fixed (плащ-палатки) though both
// halves decline in use (плаща-палатки): its first half is declined after all.
bool DeclinesBothHalves(std::string_view word) {
    static const std::vector<std::string> words = [] {
        std::vector<std::string> list;
        for (const char* utf8 :
             {"плащ-палатка", "плащ-накидка", "член-корреспондент", "инженер-капитан", "инженер-майор",
              "фирма-производитель", "кассир-автомат", "аппаратчик-оператор", "база-магазин", "письмо-пирамида"}) {
            list.push_back(Cp1251(utf8));
        }
        return list;
    }();
    return std::find(words.begin(), words.end(), word) != words.end();
}

// One way to read a noun: its six case forms and the second locative.
struct TNounReading {
    std::array<std::string, kNounPatternSize> Forms;
    TGender Gender = TGender::Masculine;
    bool Animate = false;
    bool CommonGender = false; // masculine or feminine agreement (сирота)
    bool Guessed = false;

    friend bool operator==(const TNounReading&, const TNounReading&) = default;
};

// One way to read an adjective: its 26 agreement forms, and the genders whose nominative was typed.
struct TAdjectiveReading {
    std::array<std::string, kAdjectivePatternSize> Forms;
    unsigned TypedGenders = 0; // GenderBit of each
    bool Guessed = false;
    bool Substantive = false; // also used as a noun (больной)
    std::uint8_t Frequency = 0;
};

// What the object is made of: the prefix word's forms (none, or an adjective or noun before the
// main word), the main word's forms and second locative.
struct TObjectReading {
    std::optional<TCaseForms> Prefix;
    TCaseForms Main;
    std::string MainLocative;
    TGender Gender = TGender::Masculine;
    bool Animate = false;
    bool Guessed = false;
    bool HeadFirst = false; // the prefix word is the head noun (мешок золота)
};

template <std::size_t N>
std::array<std::string, N> Forms(std::string_view stem, std::span<const std::string_view> suffixes) {
    std::array<std::string, N> forms;
    for (std::size_t i = 0; i < N; ++i) {
        forms[i] = std::string(stem) + std::string(suffixes[i]);
    }
    return forms;
}

TCaseForms CaseForms(const TNounReading& noun) {
    TCaseForms forms;
    std::copy_n(noun.Forms.begin(), kCaseCount, forms.begin());
    return forms;
}

TCaseForms Agreeing(const TAdjectiveReading& adjective, TGender gender, bool animate) {
    TCaseForms forms;
    for (std::size_t k = 0; k < kCaseCount; ++k) {
        forms[k] = adjective.Forms[AgreementSlot(gender, animate, k)];
    }
    return forms;
}

// The accusative follows animacy where the language makes it: a masculine noun of the second
// declension in the singular (кота, but стол), and every noun in the plural (котов, but столы).
void ChangeAnimacy(TNounReading& noun, bool animate) {
    auto& forms = noun.Forms;
    const bool follows = noun.Gender == TGender::Masculine || noun.Gender == TGender::Plural;
    if (follows &&
        (SameLetters(forms[kAccusative], forms[kNominative]) || SameLetters(forms[kAccusative], forms[kGenitive]))) {
        forms[kAccusative] = animate ? forms[kGenitive] : forms[kNominative];
    }
    noun.Animate = animate;
}

// The gender an adjective as typed agrees in with the noun, if it agrees at all.
std::optional<TGender> Agreement(const TAdjectiveReading& adjective, const TNounReading& noun) {
    if ((adjective.TypedGenders & GenderBit(noun.Gender)) != 0) {
        return noun.Gender;
    }
    if (noun.CommonGender) {
        for (const TGender gender : {TGender::Masculine, TGender::Feminine}) {
            if ((adjective.TypedGenders & GenderBit(gender)) != 0) {
                return gender;
            }
        }
    }
    return std::nullopt;
}

class TReader;
std::vector<TNounReading> CompoundNouns(const TReader& reader, std::string_view word);

class TReader {
public:
    TReader(const TFormsTable& table, const TFormsOptions& options) : table_(table), options_(options) {
        if (options_.Gender) {
            filter_.Gender = &*options_.Gender;
        }
        if (options_.Animate) {
            filter_.Animate = &*options_.Animate;
        }
    }
    TReader(const TReader&) = delete;
    TReader& operator=(const TReader&) = delete;
    TReader(TReader&&) = delete;
    TReader& operator=(TReader&&) = delete;
    ~TReader() = default;

    // The same table without the hints: for a word that is not the head of the object.
    [[nodiscard]] TFormsOptions Unhinted() const {
        TFormsOptions plain = options_;
        plain.Gender.reset();
        plain.Animate.reset();
        return plain;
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

    // The forms of a noun the dictionary has other than its nominative singular.
    [[nodiscard]] std::vector<TFormsTable::TNounForm> OtherForms(std::string_view word) const {
        if (options_.GuessOnly || word.size() > table_.LongestForm()) {
            return {};
        }
        // A text's word is looked at several times, as one shape after another is tried.
        auto known = otherForms_.find(word);
        if (known == otherForms_.end()) {
            known = otherForms_.emplace(std::string(word), table_.FindNounForm(word)).first;
        }
        return known->second;
    }

    // The dictionary's readings of a nominative: its nouns, or else the nouns whose nominative
    // plural it is (пчёлы); the hints applied. Empty when the dictionary has none.
    [[nodiscard]] std::vector<TNounReading> KnownNouns(std::string_view word) const {
        std::vector<TNounReading> readings;
        for (const TEntry& entry : Entries(word, TEntryKind::Noun)) {
            readings.push_back(Noun(entry));
        }
        if (DeclinesBothHalves(word)) {
            for (TNounReading& reading : readings) {
                DeclineFirstHalf(word, reading);
            }
        }
        if (readings.empty()) {
            for (const auto& form : OtherForms(word)) {
                if (form.Plural && form.Case == kNominative) {
                    readings.push_back(Plural(form.Entry));
                }
            }
        }
        return Hinted(readings);
    }

    // Every reading of a noun: the dictionary's, a compound's of its parts, or a guess.
    [[nodiscard]] std::vector<TNounReading> Nouns(std::string_view word) const {
        std::vector<TNounReading> readings = KnownNouns(word);
        if (readings.empty() && word.find(kHyphen) != std::string_view::npos) {
            readings = CompoundNouns(*this, word);
        }
        return readings.empty() ? Guessed(word) : readings;
    }

    // The readings of a word as one whole, hyphens or not: the dictionary's, or a guess.
    [[nodiscard]] std::vector<TNounReading> WholeNouns(std::string_view word) const {
        std::vector<TNounReading> readings = KnownNouns(word);
        return readings.empty() ? Guessed(word) : readings;
    }

    // The adjective readings of a nominative the dictionary has: the most frequent adjective
    // first, and between equally frequent ones, those whose nominative was typed for `gender`.
    [[nodiscard]] std::vector<TAdjectiveReading> KnownAdjectives(std::string_view word) const {
        std::vector<TAdjectiveReading> found;
        if (options_.GuessOnly) {
            return found;
        }
        for (std::uint16_t p = 0; p < table_.AdjectivePatternCount(); ++p) {
            const auto pattern = table_.AdjectivePattern(p);
            for (std::size_t g = 0; g < kNominativeSlots.size(); ++g) {
                const std::string_view ending = pattern[kNominativeSlots[g]];
                if (!EndsWithFolded(word, ending)) {
                    continue;
                }
                const std::string stem(word.substr(0, word.size() - ending.size()));
                for (const TEntry& entry : Entries(stem + std::string(pattern[0]), TEntryKind::Adjective)) {
                    if (entry.Pattern == p) {
                        Add(found, {Forms<kAdjectivePatternSize>(entry.Stem, pattern), 1U << g, false,
                                    entry.Substantive, entry.Frequency});
                    }
                }
            }
        }
        std::stable_sort(found.begin(), found.end(),
                         [](const auto& a, const auto& b) { return a.Frequency > b.Frequency; });
        return found;
    }

    // The adjective pattern that the typed nominative can end with and that the dictionary's
    // adjectives of the same ending follow.
    [[nodiscard]] std::optional<TAdjectiveReading> GuessAdjective(std::string_view word) const {
        const TEntryFilter adjectives{TEntryKind::Adjective};
        for (std::size_t g = 0; g < kNominativeSlots.size(); ++g) {
            for (std::uint16_t p = 0; p < table_.AdjectivePatternCount(); ++p) {
                const auto pattern = table_.AdjectivePattern(p);
                const std::string_view ending = pattern[kNominativeSlots[g]];
                if (ending.size() < kShortestGuessedEnding || ending.size() >= word.size() ||
                    !EndsWithFolded(word, ending)) {
                    continue;
                }
                const std::string stem(word.substr(0, word.size() - ending.size()));
                const auto guesses = table_.Guess(stem + std::string(pattern[0]), adjectives);
                if (!guesses.empty() && guesses.front().Entry.Pattern == p) {
                    return TAdjectiveReading{Forms<kAdjectivePatternSize>(stem, pattern), 1U << g, true, false, 0};
                }
            }
        }
        return std::nullopt;
    }

    // The nominative of an adjective's form agreeing with a noun of `gender` (старого: старый),
    // or the form itself when the dictionary has no adjective with that form.
    [[nodiscard]] std::string AdjectiveNominative(std::string_view word, TGender gender) const {
        for (std::uint16_t p = 0; p < table_.AdjectivePatternCount(); ++p) {
            const auto pattern = table_.AdjectivePattern(p);
            for (const std::string_view ending : pattern) {
                if (!EndsWithFolded(word, ending)) {
                    continue;
                }
                const std::string stem(word.substr(0, word.size() - ending.size()));
                for (const TEntry& entry : Entries(stem + std::string(pattern[0]), TEntryKind::Adjective)) {
                    if (entry.Pattern == p) {
                        return std::string(entry.Stem) + std::string(pattern[NominativeSlot(gender)]);
                    }
                }
            }
        }
        return std::string(word);
    }

    [[nodiscard]] std::string Nominative(const TEntry& noun) const {
        return std::string(noun.Stem) + std::string(table_.NounPattern(noun.Pattern)[0]);
    }

    [[nodiscard]] const TFormsOptions& Options() const noexcept { return options_; }
    [[nodiscard]] const TFormsTable& Table() const noexcept { return table_; }

private:
    static void Add(std::vector<TAdjectiveReading>& found, TAdjectiveReading reading) {
        for (auto& known : found) {
            if (known.Forms == reading.Forms) {
                known.TypedGenders |= reading.TypedGenders;
                return;
            }
        }
        found.push_back(std::move(reading));
    }

    [[nodiscard]] TNounReading Noun(const TEntry& entry) const {
        TNounReading reading;
        reading.Forms = Forms<kNounPatternSize>(entry.Stem, table_.PatternOf(entry));
        reading.Gender = entry.Gender;
        reading.Animate = entry.Animate;
        reading.CommonGender = entry.CommonGender;
        return reading;
    }

    [[nodiscard]] TNounReading Plural(const TEntry& entry) const {
        TNounReading reading;
        std::array<std::string, kPluralPatternSize> forms;
        (void)table_.PluralForms(entry, forms);
        std::copy(forms.begin(), forms.end(), reading.Forms.begin());
        reading.Forms[kLocativeSlot] = forms[kPrepositional];
        reading.Gender = TGender::Plural;
        reading.Animate = entry.Animate;
        return reading;
    }

    // The readings the hints choose; when none fits, every reading with only what the hints
    // name changed.
    [[nodiscard]] std::vector<TNounReading> Hinted(const std::vector<TNounReading>& readings) const {
        std::vector<TNounReading> fitting;
        for (TNounReading reading : readings) {
            const bool genderFits = !options_.Gender || reading.Gender == *options_.Gender ||
                                    (reading.CommonGender &&
                                     (*options_.Gender == TGender::Masculine || *options_.Gender == TGender::Feminine));
            if (genderFits && (!options_.Animate || reading.Animate == *options_.Animate)) {
                if (options_.Gender) {
                    reading.Gender = *options_.Gender;
                }
                fitting.push_back(std::move(reading));
            }
        }
        if (!fitting.empty()) {
            return fitting;
        }
        std::vector<TNounReading> changed;
        for (TNounReading reading : readings) {
            if (options_.Animate) {
                ChangeAnimacy(reading, *options_.Animate);
            }
            if (options_.Gender) {
                reading.Gender = *options_.Gender;
            }
            if (std::find(changed.begin(), changed.end(), reading) == changed.end()) {
                changed.push_back(std::move(reading));
            }
        }
        return changed;
    }

    // A word the dictionary lacks, or lacks with the gender and animacy given: by analogy.
    [[nodiscard]] std::vector<TNounReading> Guessed(std::string_view word) const {
        std::vector<TNounReading> readings;
        for (auto guess : table_.Guess(word, filter_)) {
            guess.Entry.Stem = word.substr(0, guess.StemSize);
            TNounReading reading = Noun(guess.Entry);
            if (guess.Entry.CommonGender && options_.Gender) {
                reading.Gender = *options_.Gender;
            }
            reading.Guessed = true;
            if (reading.Gender == TGender::Masculine && IsPatronymicShaped(word)) {
                UnstressedInstrumental(reading);
            }
            readings.push_back(std::move(reading));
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

    // The first half of a compound that the dictionary keeps fixed, declined by its own reading
    // in the whole's animacy (члена-корреспондента).
    void DeclineFirstHalf(std::string_view word, TNounReading& reading) const {
        const TReader plain(table_, Unhinted());
        TNounReading first = plain.WholeNouns(word.substr(0, word.find(kHyphen))).front();
        ChangeAnimacy(first, reading.Animate);
        for (std::size_t k = 0; k < kCaseCount; ++k) {
            std::string& form = reading.Forms[k];
            form.replace(0, form.find(kHyphen), first.Forms[k]);
        }
        reading.Forms[kLocativeSlot] = reading.Forms[kPrepositional];
    }

    // -ом after ч, ш, щ, ж, ц written -ем, as an unstressed ending is.
    static void UnstressedInstrumental(TNounReading& reading) {
        static const std::string stressed = Cp1251("ом");
        static const std::string unstressed = Cp1251("ем");
        std::string& form = reading.Forms[kInstrumental];
        if (form.ends_with(stressed)) {
            form.replace(form.size() - stressed.size(), stressed.size(), unstressed);
        }
    }

    const TFormsTable& table_;
    TFormsOptions options_;
    TEntryFilter filter_;
    mutable std::map<std::string, std::vector<TFormsTable::TNounForm>, std::less<>> otherForms_;
};

// A hyphenated noun the dictionary lacks, read part by part without recursion and in time linear
// in its length: both halves decline, each by its own reading, and an indeclinable half stays;
// gender and animacy come from the first half (диван-кровать: m), or from the second after a
// first part that never declines (интернет-кафе: n). Of more parts, each declining part is the
// head of the rest (a-b-c as a-(b-c)), and the first ending that the dictionary knows as a whole
// is not taken apart (x-плащ-палатка).
class TCompoundReader {
public:
    TCompoundReader(const TReader& reader, std::string_view word)
        : reader_(reader), plain_(reader.Table(), reader.Unhinted()), word_(word) {
        std::size_t start = 0;
        for (std::size_t hyphen = word.find(kHyphen); hyphen != std::string_view::npos;
             hyphen = word.find(kHyphen, start)) {
            parts_.push_back(word.substr(start, hyphen - start));
            starts_.push_back(start);
            start = hyphen + 1;
        }
        parts_.push_back(word.substr(start));
        starts_.push_back(start);
    }

    [[nodiscard]] std::vector<TNounReading> Readings() {
        const std::size_t last = KnownEnding();
        std::size_t head = 0;
        while (head < last && IsInvariableFirstPart(parts_[head])) {
            ++head;
        }
        const std::string_view fixed = word_.substr(0, starts_[head]);
        if (head == last) { // every part before the last stays: интернет-кафе
            std::vector<TNounReading> readings = reader_.WholeNouns(word_.substr(starts_[last]));
            for (TNounReading& reading : readings) {
                for (auto& form : reading.Forms) {
                    form.insert(0, fixed);
                }
            }
            return readings;
        }
        BuildTail(head + 1, last);
        std::vector<TNounReading> readings;
        for (TNounReading first : reader_.WholeNouns(parts_[head])) {
            // The whole takes the head's animacy: взять меч-кладенец, увидеть человека-паука.
            TTailSummary tail = tail_;
            const TAccusativeFrom accusative = ChangeAnimacy(tail, first.Animate);
            for (std::size_t k = 0; k < kCaseCount; ++k) {
                first.Forms[k] = std::string(fixed) + first.Forms[k] + kHyphen + TailForm(k, accusative);
            }
            first.Forms[kLocativeSlot] = first.Forms[kPrepositional];
            first.Guessed = first.Guessed || tail.Guessed;
            readings.push_back(std::move(first));
        }
        return readings;
    }

private:
    // Where the accusative of a tail comes from once the part before it has set its animacy: its
    // own, or its nominative or genitive in full (ChangeAnimacy on the whole).
    enum class TAccusativeFrom : std::uint8_t { Own, Nominative, Genitive };

    // What ChangeAnimacy needs to know of a whole tail: its gender and which of its accusative,
    // nominative and genitive are equal as whole texts.
    struct TTailSummary {
        TGender Gender = TGender::Masculine;
        bool Guessed = false;
        bool AccusativeIsNominative = false;
        bool AccusativeIsGenitive = false;
        bool NominativeIsGenitive = false;
    };

    // One part of the tail: a part that stays (Word empty), a declining head, or the last one.
    struct TLink {
        std::string_view Fixed;
        std::optional<TNounReading> Word;
        TAccusativeFrom Accusative = TAccusativeFrom::Own; // as the link before it sets it
    };

    static TTailSummary Summary(const TNounReading& noun) {
        const auto& f = noun.Forms;
        return {noun.Gender, noun.Guessed, SameLetters(f[kAccusative], f[kNominative]),
                SameLetters(f[kAccusative], f[kGenitive]), SameLetters(f[kNominative], f[kGenitive])};
    }

    // ChangeAnimacy told by the summary alone: the summary afterwards, and where the accusative
    // then comes from.
    static TAccusativeFrom ChangeAnimacy(TTailSummary& tail, bool animate) {
        const bool follows = tail.Gender == TGender::Masculine || tail.Gender == TGender::Plural;
        if (!follows || !(tail.AccusativeIsNominative || tail.AccusativeIsGenitive)) {
            return TAccusativeFrom::Own;
        }
        tail.AccusativeIsGenitive = animate || tail.NominativeIsGenitive;
        tail.AccusativeIsNominative = !animate || tail.NominativeIsGenitive;
        return animate ? TAccusativeFrom::Genitive : TAccusativeFrom::Nominative;
    }

    // The first part from which on the rest is a noun of the dictionary, or the last part.
    [[nodiscard]] std::size_t KnownEnding() const {
        for (std::size_t i = 1; i + 1 < parts_.size(); ++i) {
            if (!reader_.KnownNouns(word_.substr(starts_[i])).empty()) {
                return i;
            }
        }
        return parts_.size() - 1;
    }

    // The links from `first` to `last`, from the end: each declining part sets the animacy of
    // the rest after it.
    void BuildTail(std::size_t first, std::size_t last) {
        links_.resize(last - first + 1);
        TLink& end = links_.back();
        end.Word = plain_.WholeNouns(word_.substr(starts_[last])).front();
        tail_ = Summary(*end.Word);
        for (std::size_t i = last; i-- > first;) {
            TLink& link = links_[i - first];
            if (IsInvariableFirstPart(parts_[i])) {
                link.Fixed = parts_[i];
                continue;
            }
            link.Word = plain_.WholeNouns(parts_[i]).front();
            links_[i - first + 1].Accusative = ChangeAnimacy(tail_, link.Word->Animate);
            const TTailSummary rest = tail_;
            const auto& f = link.Word->Forms;
            tail_.Gender = link.Word->Gender;
            tail_.Guessed = link.Word->Guessed || rest.Guessed;
            tail_.AccusativeIsNominative = rest.AccusativeIsNominative && SameLetters(f[kAccusative], f[kNominative]);
            tail_.AccusativeIsGenitive = rest.AccusativeIsGenitive && SameLetters(f[kAccusative], f[kGenitive]);
            tail_.NominativeIsGenitive = rest.NominativeIsGenitive && SameLetters(f[kNominative], f[kGenitive]);
        }
    }

    // The tail's form in one case; once an accusative comes from the nominative or genitive, so
    // does every later part's.
    [[nodiscard]] std::string TailForm(std::size_t caseIndex, TAccusativeFrom accusative) const {
        std::string form;
        std::size_t source = caseIndex;
        for (const TLink& link : links_) {
            const TAccusativeFrom from = &link == &links_.front() ? accusative : link.Accusative;
            if (source == kAccusative && from != TAccusativeFrom::Own) {
                source = from == TAccusativeFrom::Genitive ? kGenitive : kNominative;
            }
            if (!link.Word) {
                form.append(link.Fixed).push_back(kHyphen);
                continue;
            }
            form += link.Word->Forms[source];
            if (&link != &links_.back()) {
                form.push_back(kHyphen);
            }
        }
        return form;
    }

    const TReader& reader_;
    const TReader plain_; // a part that is not the head takes no hints
    std::string_view word_;
    std::vector<std::string_view> parts_;
    std::vector<std::size_t> starts_; // where each part begins in word_
    std::vector<TLink> links_;        // the parts after the head
    TTailSummary tail_;               // of the whole after the head, as its own animacy makes it
};

std::vector<TNounReading> CompoundNouns(const TReader& reader, std::string_view word) {
    return TCompoundReader(reader, word).Readings();
}

void WriteYo(std::string& form, bool keepYo) {
    if (!keepYo) {
        std::replace(form.begin(), form.end(), static_cast<char>(kYo), static_cast<char>(kYe));
    }
}

// A word's stem (the longest common beginning of its six forms) and six endings, into the item
// from slot `base` on.
void FillWord(TItem& item, std::size_t base, TCaseForms forms, bool keepYo) {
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

TItem MakeItem(const TObjectReading& object, bool locative, bool keepYo) {
    TItem item;
    if (object.Prefix) {
        FillWord(item, kPrefixStemSlot, *object.Prefix, keepYo);
    }
    TCaseForms main = object.Main;
    if (locative) {
        main[kPrepositional] = object.MainLocative;
    }
    FillWord(item, kMainStemSlot, main, keepYo);
    return item;
}

TFormsCandidate MakeCandidate(const TObjectReading& object, bool keepYo) {
    TFormsCandidate candidate;
    candidate.Item = MakeItem(object, false, keepYo);
    candidate.Gender = object.Gender;
    candidate.Animate = object.Animate;
    candidate.Guessed = object.Guessed;
    candidate.HeadFirst = object.HeadFirst;
    if (!object.MainLocative.empty() && !SameLetters(object.MainLocative, object.Main[kPrepositional])) {
        candidate.Locative = MakeItem(object, true, keepYo);
    }
    return candidate;
}

TObjectReading NounObject(const TNounReading& noun) {
    return {std::nullopt, CaseForms(noun), noun.Forms[kLocativeSlot], noun.Gender, noun.Animate, noun.Guessed, false};
}

TFormsResult Refused(TFormsRefusal refusal, std::size_t word = 0) {
    TFormsResult result;
    result.Refusal = refusal;
    result.RefusedWord = word;
    return result;
}

TFormsResult NotNominative(std::string nominative, bool keepYo) {
    TFormsResult result = Refused(TFormsRefusal::NotNominative);
    WriteYo(nominative, keepYo);
    result.Nominative = std::move(nominative);
    return result;
}

// The noun a form most likely belongs to: a singular one (книги: книга) before a plural.
const TEntry& LikeliestNoun(const std::vector<TFormsTable::TNounForm>& forms) {
    const auto singular = std::find_if(forms.begin(), forms.end(), [](const TFormsTable::TNounForm& form) {
        return !form.Plural && form.Entry.Gender != TGender::Plural;
    });
    return (singular != forms.end() ? *singular : forms.front()).Entry;
}

class TObjectMaker {
public:
    explicit TObjectMaker(const TReader& reader) : reader_(reader) {}

    [[nodiscard]] TFormsResult OneWord(const std::string& word) const {
        std::vector<TNounReading> nouns = reader_.KnownNouns(word);
        if (nouns.empty()) {
            const std::vector<TAdjectiveReading> adjectives = reader_.KnownAdjectives(word);
            if (!adjectives.empty()) {
                return LoneAdjective(adjectives);
            }
            if (const auto forms = reader_.OtherForms(word); !forms.empty()) {
                return NotNominative(reader_.Nominative(LikeliestNoun(forms)), KeepYo());
            }
            nouns = reader_.Nouns(word);
        }
        std::vector<TObjectReading> objects;
        objects.reserve(nouns.size());
        for (const TNounReading& noun : nouns) {
            objects.push_back(NounObject(noun));
        }
        return Result(objects);
    }

    [[nodiscard]] TFormsResult TwoWords(const std::string& first, const std::string& second) const {
        const std::vector<TAdjectiveReading> adjectives = reader_.KnownAdjectives(first);
        const bool secondIsAdjectiveOnly =
            reader_.KnownNouns(second).empty() && !reader_.KnownAdjectives(second).empty();
        if (!adjectives.empty() && !secondIsAdjectiveOnly) {
            return AdjectiveAndNoun(first, adjectives, second);
        }
        std::vector<TNounReading> firstNouns = reader_.KnownNouns(first);
        if (!firstNouns.empty()) {
            return NounFirst(firstNouns, second);
        }
        if (secondIsAdjectiveOnly) {
            return Refused(TFormsRefusal::NoNoun);
        }
        // An adjective in another case than the nominative (красной книги): both words answered
        // with their nominative.
        if (const auto forms = reader_.OtherForms(second); !forms.empty()) {
            const TEntry& noun = LikeliestNoun(forms);
            const std::string adjective = reader_.AdjectiveNominative(first, noun.Gender);
            if (adjective != first) {
                return NotNominative(adjective + ' ' + reader_.Nominative(noun), KeepYo());
            }
        }
        if (const auto guess = reader_.GuessAdjective(first)) {
            return AdjectiveAndNoun(first, {*guess}, second);
        }
        if (const auto forms = reader_.OtherForms(second); !forms.empty()) {
            const TEntry& noun = LikeliestNoun(forms);
            return NotNominative(reader_.AdjectiveNominative(first, noun.Gender) + ' ' + reader_.Nominative(noun),
                                 KeepYo());
        }
        return Refused(TFormsRefusal::SeveralNouns);
    }

private:
    [[nodiscard]] bool KeepYo() const { return reader_.Options().KeepYo; }

    [[nodiscard]] TFormsResult Result(const std::vector<TObjectReading>& objects) const {
        TFormsResult result;
        for (const TObjectReading& object : objects) {
            TFormsCandidate candidate = MakeCandidate(object, KeepYo());
            if (std::find(result.Candidates.begin(), result.Candidates.end(), candidate) == result.Candidates.end()) {
                result.Candidates.push_back(std::move(candidate));
            }
        }
        return result;
    }

    // больной, столовая: the adjective in the gender typed; a masculine or plural one names a
    // person first (вижу больного), a thing next.
    [[nodiscard]] TFormsResult LoneAdjective(const std::vector<TAdjectiveReading>& adjectives) const {
        std::vector<TObjectReading> objects;
        const auto& options = reader_.Options();
        for (const TAdjectiveReading& adjective : adjectives) {
            if (!adjective.Substantive) {
                continue;
            }
            for (const TGender gender : {TGender::Masculine, TGender::Feminine, TGender::Neuter, TGender::Plural}) {
                if ((adjective.TypedGenders & GenderBit(gender)) == 0 ||
                    (options.Gender && *options.Gender != gender)) {
                    continue;
                }
                const bool personFirst = gender == TGender::Masculine || gender == TGender::Plural;
                for (const bool animate : {personFirst, !personFirst}) {
                    if (options.Animate && *options.Animate != animate) {
                        continue;
                    }
                    objects.push_back(
                        {std::nullopt, Agreeing(adjective, gender, animate), {}, gender, animate, false, false});
                }
            }
        }
        return objects.empty() ? Refused(TFormsRefusal::NoNoun) : Result(objects);
    }

    [[nodiscard]] TFormsResult AdjectiveAndNoun(const std::string& first,
                                                const std::vector<TAdjectiveReading>& adjectives,
                                                const std::string& second) const {
        std::vector<TNounReading> nouns = reader_.KnownNouns(second);
        if (nouns.empty()) {
            if (const auto forms = reader_.OtherForms(second); !forms.empty()) {
                const TEntry& noun = LikeliestNoun(forms);
                return NotNominative(reader_.AdjectiveNominative(first, noun.Gender) + ' ' + reader_.Nominative(noun),
                                     KeepYo());
            }
            nouns = reader_.Nouns(second);
        }
        std::vector<TObjectReading> objects;
        for (const TNounReading& noun : nouns) {
            for (const TAdjectiveReading& adjective : adjectives) {
                if (const auto gender = Agreement(adjective, noun)) {
                    objects.push_back({Agreeing(adjective, *gender, noun.Animate), CaseForms(noun),
                                       noun.Forms[kLocativeSlot], *gender, noun.Animate,
                                       noun.Guessed || adjective.Guessed, false});
                    break;
                }
            }
        }
        return objects.empty() ? Refused(TFormsRefusal::GenderMismatch, 0) : Result(objects);
    }

    // A noun first: a second noun declining on its own (змей горыныч), a postposed adjective
    // agreeing with it (кощей бессмертный) or a genitive that stays (мешок золота).
    [[nodiscard]] TFormsResult NounFirst(const std::vector<TNounReading>& heads, const std::string& second) const {
        const TReader plain(reader_.Table(), reader_.Unhinted());
        const std::vector<TAdjectiveReading> adjectives = plain.KnownAdjectives(second);
        std::vector<TNounReading> tails = plain.KnownNouns(second);
        std::optional<TCaseForms> fixed;
        // A genitive after a noun is what it holds or belongs to (бутылка вина, лист бумаги), even
        // where the word is also a nominative (вина, бумаги).
        const auto forms = plain.OtherForms(second);
        if (std::any_of(forms.begin(), forms.end(), [](const auto& f) { return f.Case == kGenitive; })) {
            fixed.emplace();
            fixed->fill(second);
        } else if (tails.empty() && adjectives.empty()) {
            if (!forms.empty()) {
                return NotNominative(
                    CaseForms(heads.front())[kNominative] + ' ' + plain.Nominative(LikeliestNoun(forms)), KeepYo());
            }
            tails = plain.Nouns(second);
        }
        std::vector<TObjectReading> objects;
        for (const TNounReading& head : heads) {
            TObjectReading object{CaseForms(head), {}, {}, head.Gender, head.Animate, head.Guessed, true};
            if (fixed) {
                object.Main = *fixed;
            } else if (!tails.empty()) {
                // A noun beside the head names the same being or thing: its accusative follows the
                // head's animacy (вижу деда мороза), as in a compound.
                TNounReading tail = tails.front();
                ChangeAnimacy(tail, head.Animate);
                object.Main = CaseForms(tail);
                object.Guessed = object.Guessed || tail.Guessed;
            } else {
                const auto agreeing = std::find_if(adjectives.begin(), adjectives.end(),
                                                   [&](const auto& a) { return Agreement(a, head).has_value(); });
                if (agreeing == adjectives.end()) {
                    continue;
                }
                object.Main = Agreeing(*agreeing, *Agreement(*agreeing, head), head.Animate);
            }
            objects.push_back(std::move(object));
        }
        return objects.empty() ? Refused(TFormsRefusal::GenderMismatch, 1) : Result(objects);
    }

    const TReader& reader_;
};

} // namespace

TFormsResult FormsFromNominative(const TFormsTable& table, std::string_view text, const TFormsOptions& options) {
    if (text.size() > kLongestFormsText) {
        return Refused(TFormsRefusal::TooLong);
    }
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
    const TObjectMaker maker(reader);
    return words.size() == 1 ? maker.OneWord(words[0]) : maker.TwoWords(words[0], words[1]);
}

} // namespace veltron::morphology
