// The phrase analysis: one phrase checked against the command model, with a line-by-line report.
#pragma once

#include "core/model.h"
#include "core/outcome.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace veltron {

// The longest phrase that the command line and the library take, in bytes as given (UTF-8); a
// longer one is refused, for the reason TooLongPhraseReason gives, and not analysed.
inline constexpr std::size_t kMaxPhraseBytes = std::size_t{64} << 20U;
// "longer than 64 MiB".
[[nodiscard]] std::string TooLongPhraseReason();

// Receives one report line (Windows-1251) per call, in order. An empty sink receives nothing, and
// then the analysis builds no line at all.
using TReportSink = std::function<void(const std::string& line)>;

// What one element of the matched template took from the phrase (Windows-1251 words).
struct TMatchedElement {
    // An object element: the number of the object it named. A constant element: none.
    std::optional<std::size_t> Object;
    // An object element named with its qualifying word: that word. Otherwise none.
    std::optional<std::string> Prefix;
    // The object's main word, or the constant's word.
    std::string Word;

    friend bool operator==(const TMatchedElement&, const TMatchedElement&) = default;
};

// Why an analysis did not recognise its phrase: how its last attempt failed.
enum class TFailureReason {
    UnknownVerb,        // the verb is no verb form
    Unknown,            // a word that no object has in any case
    Missing,            // the phrase ended where an object was wanted
    OtherCase,          // the last template failed on a word that objects have only in other cases
    InvalidCombination, // a qualifying word of one object before the main word of another
    NoFit,              // the last template failed on a constant, an element of unknown code or words left over
    NoVerbs,            // the command has no verb forms
    NoVerbInPhrase,     // the phrase is empty or spaces only
    NoTemplates,        // the command has no templates
};

// "unknown-verb", "other-case", ...: the reason's name wherever one is shown.
[[nodiscard]] constexpr std::string_view FailureReasonName(TFailureReason reason) noexcept {
    switch (reason) {
    case TFailureReason::UnknownVerb:
        return "unknown-verb";
    case TFailureReason::Unknown:
        return "unknown";
    case TFailureReason::Missing:
        return "missing";
    case TFailureReason::OtherCase:
        return "other-case";
    case TFailureReason::InvalidCombination:
        return "invalid-combination";
    case TFailureReason::NoFit:
        return "no-fit";
    case TFailureReason::NoVerbs:
        return "no-verbs";
    case TFailureReason::NoVerbInPhrase:
        return "no-verb-in-phrase";
    case TFailureReason::NoTemplates:
        return "no-templates";
    }
    return "unknown";
}

// Where and on what an analysis that did not recognise its phrase failed last.
struct TFailure {
    TFailureReason Reason = TFailureReason::NoVerbs;
    // The word it failed on, as formatted (Windows-1251): the verb for UnknownVerb, the word looked
    // up for Unknown, OtherCase and InvalidCombination (its main word), the word read for a constant
    // or the first word left over for NoFit; empty when the phrase had ended, and for the reasons
    // that name an outcome (NoVerbs, NoVerbInPhrase, NoTemplates).
    std::string Word;
    // That word's index among the formatted phrase's words, the verb 0; the number of words when
    // the phrase had ended; 0 for the reasons that name an outcome.
    std::size_t Position = 0;
    // The template and its element that failed; for words left over the element is the template's
    // element count. None before the templates are tried.
    std::optional<std::size_t> Template;
    std::optional<std::size_t> Element;
    // For InvalidCombination: the object of the qualifying word and that of the main word.
    std::vector<std::size_t> Objects;

    friend bool operator==(const TFailure&, const TFailure&) = default;
};

// The objects that exist for one analysis: every object of the dictionary, or only those listed,
// by their numbers in the dictionary, in ascending order (repeats and numbers beyond the
// dictionary count for nothing). A list out of order may make listed objects be taken as absent.
// It views the list, which must outlive it.
class TScope {
public:
    TScope() = default; // the whole dictionary
    explicit TScope(std::span<const std::size_t> objects) noexcept : objects_(objects), whole_(false) {}

    [[nodiscard]] bool Whole() const noexcept { return whole_; }
    [[nodiscard]] std::span<const std::size_t> Objects() const noexcept { return objects_; }
    [[nodiscard]] bool Contains(std::size_t object) const noexcept {
        return whole_ || std::binary_search(objects_.begin(), objects_.end(), object);
    }

private:
    std::span<const std::size_t> objects_;
    bool whole_ = true;
};

// Which template consumed the phrase and what each of its elements took. Unlike the parameters,
// which collect the objects of every template tried, the match tells only of the template that
// consumed the phrase: when the outcome is not Recognised, it holds none.
struct TMatch {
    std::optional<std::size_t> Template;   // its number in the command's templates
    std::vector<TMatchedElement> Elements; // one per element of that template, in element order
    std::vector<std::size_t> Objects;      // the object numbers of its object elements, in element order
    // For each of Objects, in that order: every object that its words name in the element's case,
    // in list order, the confirmed one first. Named with a qualifying word: the objects whose
    // qualifying and main forms are those words; otherwise those whose main form is the word.
    std::vector<std::vector<std::size_t>> Candidates;

    friend bool operator==(const TMatch&, const TMatch&) = default;
};

// One analysis of a vocabulary that was only read.
struct TAnalysisResult {
    TOutcome Outcome = TOutcome::NoVerbs;
    // What a fresh command's Parameters would hold after this analysis: empty when the analysis
    // ends before the verb is found.
    std::vector<std::size_t> Parameters;
    // The position in the command's Verbs of the first verb form equal to the typed verb; none
    // when the analysis ends before a verb form is found.
    std::optional<std::size_t> Verb;
    TMatch Match;
    // None when the outcome is Recognised; otherwise how the analysis failed last.
    std::optional<TFailure> Failure;
};

// Cuts the first word, up to the first space, off the front of rest; that space is dropped too.
void CutWord(std::string_view& rest, std::string& word);

// A phrase as the analysis formats it before cutting its verb: runs of spaces collapsed, one space
// trimmed at each end, lower case.
struct TFormattedPhrase {
    std::string Text;
    // False when no verb is left: the phrase was empty or spaces only.
    bool HasVerb = false;

    // The first word, up to the first space (empty without a verb).
    [[nodiscard]] std::string_view Verb() const noexcept {
        return std::string_view(Text).substr(0, HasVerb ? Text.find(' ') : 0);
    }
};

// Formats the phrase (Windows-1251, as typed) into formatted, which keeps its room.
void FormatForAnalysis(std::string_view phrase, TFormattedPhrase& formatted);

// The words of one formatted phrase, the verb word 0, each cut off once however often the
// templates read it: the phrase cut at every space, as CutWord cuts it word by word. A phrase that
// ends in a space has no word after it: reading there gives the empty word, as at the end.
class TPhraseWords {
public:
    // Views the phrase, which must outlive it; forgets the words of any phrase before.
    void Cut(std::string_view phrase) noexcept;
    [[nodiscard]] std::string_view Phrase() const noexcept { return phrase_; }

    // Whether the phrase has word `number`; past its last word it has ended.
    [[nodiscard]] bool Has(std::size_t number) noexcept {
        return number < keptCount_ || (!(endKnown_ && number >= wordCount_) && Find(number));
    }
    // Word `number`, or the empty word once the phrase has ended.
    [[nodiscard]] std::string_view At(std::size_t number) noexcept {
        if (number < keptCount_) {
            return phrase_.substr(kept_[number].Start, kept_[number].Size);
        }
        return Has(number) ? phrase_.substr(far_.Start, far_.Size) : std::string_view();
    }
    // Where the word stands among the phrase's words as a failure tells it: its own number, or
    // for a phrase that has ended there, the number of its spaces and one.
    [[nodiscard]] std::size_t Position(std::size_t number) noexcept;

    // The first words' places are kept; a word beyond them is found again from the last one kept.
    static constexpr std::size_t kKept = 16;

private:
    struct TPlace {
        std::size_t Start;
        std::size_t Size;
    };
    [[nodiscard]] bool Find(std::size_t number) noexcept;
    // Cuts the word that starts at `start`; false when the phrase has ended there.
    [[nodiscard]] bool CutAt(std::size_t start, TPlace& place) const noexcept;

    std::string_view phrase_;
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): the first keptCount_ are set
    std::array<TPlace, kKept> kept_;
    std::size_t keptCount_ = 0;
    bool endKnown_ = true;      // whether the number of words is known (none before Cut)
    std::size_t wordCount_ = 0; // once known
    std::size_t farNumber_ = 0; // the last word found beyond those kept (0: none)
    TPlace far_{};
};

// The dictionary look-ups made while analysing one formatted phrase, kept so that each is made
// only once: every template is tried from the start of the phrase and reads the same words again,
// and analyses of the same phrase against other commands over the same dictionary read them too.
// A word is known by its number in the phrase, so one TPhraseLookups serves one formatted phrase
// and one dictionary, unchanged, and nothing else. Each word is hashed once, and both kinds of its
// forms in a case are looked up together.
//
// It looks up only the objects of its scope: the others do not exist for the phrase.
class TPhraseLookups {
public:
    TPhraseLookups() = default;
    explicit TPhraseLookups(const TScope& scope) noexcept : scope_(scope) {}

    // The phrase's words; bound to the phrase by the first analysis.
    [[nodiscard]] TPhraseWords& Words() noexcept { return words_; }
    // Binds the look-ups to the phrase unless they are bound to it already.
    void Bind(std::string_view phrase) noexcept;
    // Starts fetching what the look-ups of the words after the verb in these cases (bit c for case
    // index c) will read, so that their waits on memory overlap.
    void FetchAhead(const TItemList& items, unsigned cases);

    // What FindPrefix (stemSlot kPrefixStemSlot) or FindMainWord (kMainStemSlot) gives for word
    // `number` of the phrase.
    [[nodiscard]] std::ptrdiff_t Find(const TItemList& items, std::size_t stemSlot, std::size_t caseIndex,
                                      std::size_t number);
    // The next object after `after` (one with the form) with the same form, or -1.
    [[nodiscard]] std::ptrdiff_t Next(const TItemList& items, std::size_t stemSlot, std::size_t caseIndex,
                                      std::string_view word, std::size_t after) const;
    // The first object whose qualifying form in the case is word `number` and whose main form is the
    // word after it, or -1; found by `find` the first time it is asked for a kept word, and kept.
    template <typename TFind>
    [[nodiscard]] std::ptrdiff_t Pair(std::size_t number, std::size_t caseIndex, const TFind& find) {
        if (number >= TPhraseWords::kKept || caseIndex >= kCaseCount) {
            return find();
        }
        const auto bit = static_cast<std::uint8_t>(1U << caseIndex);
        if ((pairKnown_.at(number) & bit) == 0) {
            pairs_.at(number).at(caseIndex) = find();
            pairKnown_.at(number) = static_cast<std::uint8_t>(pairKnown_.at(number) | bit);
        }
        return pairs_.at(number).at(caseIndex);
    }
    // The same as Find for a look-up in any case, whatever cases the dictionary was prepared for;
    // not kept.
    [[nodiscard]] std::ptrdiff_t FindInAnyCase(const TItemList& items, std::size_t stemSlot, std::size_t caseIndex,
                                               std::string_view word) const;
    // Whether an object at hand has the word as its prefix or main form in one of the cases (bit c
    // for case index c), whatever cases the dictionary was prepared for.
    [[nodiscard]] bool HasFormInCases(const TItemList& items, std::string_view word, unsigned cases) const;
    [[nodiscard]] const TScope& Scope() const noexcept { return scope_; }

private:
    template <typename TFirst>
    [[nodiscard]] std::ptrdiff_t FirstInScope(const TItemList& items, std::size_t stemSlot, std::size_t caseIndex,
                                              std::string_view word, std::ptrdiff_t holder, std::size_t after,
                                              const TFirst& next) const;
    [[nodiscard]] std::ptrdiff_t FindInScope(const TItemList& items, std::size_t stemSlot, std::size_t caseIndex,
                                             std::string_view word, bool anyCase) const;
    // Kept word `number`, hashed once.
    [[nodiscard]] const TLookupWord& Hashed(std::size_t number);
    [[nodiscard]] std::ptrdiff_t FindUnkept(const TItemList& items, std::size_t stemSlot, std::size_t caseIndex,
                                            std::string_view word) const;

    TScope scope_;
    TPhraseWords words_;
    bool bound_ = false;
    // Per kept word: its hash, once made (bit n of hashedMask_), and what its look-ups found, at kind * 6 + case (kind
    // 0 the prefix form, 1 the main form) where bit kind * 6 + case of its known_ is set. Only the flags are cleared
    // for each phrase.
    std::array<TLookupWord, TPhraseWords::kKept> hashed_;
    std::uint32_t hashedMask_ = 0; // bit n for word n
    std::array<std::uint16_t, TPhraseWords::kKept> known_{};
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): each is written before it is read
    std::array<std::array<std::ptrdiff_t, 2 * kCaseCount>, TPhraseWords::kKept> found_;
    // The same for Pair, by the qualifying word's number and the case.
    std::array<std::uint8_t, TPhraseWords::kKept> pairKnown_{};
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): each is written before it is read
    std::array<std::array<std::ptrdiff_t, kCaseCount>, TPhraseWords::kKept> pairs_;
};

// The position of the first verb form equal to the verb as the analysis compares them (without
// regard to letter case, ё and е as one letter), or none.
[[nodiscard]] std::optional<std::size_t> FindVerbForm(const std::vector<std::string>& verbs, std::string_view verb);

// Checks one phrase (Windows-1251, as typed). Reads Verbs and Templates of the command and the
// dictionary; empties and fills command.Parameters once the verb is found; writes every report
// line through the sink. Linear in the length of the phrase.
TOutcome AnalysePhrase(std::string_view phrase, TCommand& command, const TItemList& items, const TReportSink& report);
// The same, and the match (replaced as a whole) beside command.Parameters.
TOutcome AnalysePhrase(std::string_view phrase, TCommand& command, const TItemList& items, const TReportSink& report,
                       TMatch& match);

// The case indexes in which an analysis looks objects up for these templates: those of the object
// elements' case codes (a code that is none of CaseCodes() looks nothing up), in ascending order.
[[nodiscard]] std::vector<std::size_t> CaseIndexesLookedUp(const std::vector<TTemplate>& templates);

// The same analysis without touching the command: it reads the vocabulary only, so several threads
// may analyse on one vocabulary at once, provided the dictionary's look-ups for the case codes are
// prepared (TItemList::PrepareLookups). The report goes to the sink unless that is empty.
[[nodiscard]] TAnalysisResult AnalyseReadOnly(std::string_view phrase, const TCommand& command, const TItemList& items,
                                              const TReportSink& report = {});
// The same on a phrase already formatted by FormatForAnalysis, with the look-ups of earlier analyses
// of that phrase over the same dictionary (which this one adds to); the result and the report are
// those of AnalyseReadOnly on the phrase as typed.
[[nodiscard]] TAnalysisResult AnalyseFormatted(const TFormattedPhrase& phrase, const TCommand& command,
                                               const TItemList& items, TPhraseLookups& lookups,
                                               const TReportSink& report = {});
// The same into result (replaced as a whole), whose lists keep their room: for a caller that
// analyses phrase after phrase. A caller that has found the verb among the command's verb forms
// already gives its position (what FindVerbForm gives for the phrase's verb).
void AnalyseFormatted(const TFormattedPhrase& phrase, const TCommand& command, const TItemList& items,
                      TPhraseLookups& lookups, const TReportSink& report, TAnalysisResult& result,
                      std::optional<std::size_t> verbForm = std::nullopt);

} // namespace veltron
