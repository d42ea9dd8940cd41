// A vocabulary of several commands over one dictionary: each command its verb forms and templates,
// named by its template file; a phrase is analysed by the commands that know its verb.
#pragma once

#include "core/analysis.h"
#include "core/model.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace veltron {

struct TNamedCommand {
    // The template file's name without its folders and ".tem", as given (UTF-8); never looked into.
    std::string Name;
    TCommand Command;
};

// One analysis of a phrase against a set of commands.
struct TSetAnalysisResult {
    TOutcome Outcome = TOutcome::NoVerbs;
    // The position in the set of the command that stands; none when no command holds the verb.
    std::optional<std::size_t> Command;
    // The position in that command's Verbs of the first verb form equal to the typed verb; none
    // when no verb form matched.
    std::optional<std::size_t> Verb;
    // That command's parameters, as a fresh command's would be after the analysis.
    std::vector<std::size_t> Parameters;
    TMatch Match;
    // None when the outcome is Recognised; otherwise how the standing command's analysis failed
    // last (when no command holds the verb, how the analysis of the first with verb forms ended).
    std::optional<TFailure> Failure;
};

// Which commands of a set hold which verb forms, gathered once for a set that does not change: a
// typed verb is then found in one look-up instead of a comparison with every verb form of every
// command. Forms are compared as the analysis compares a verb (FindVerbForm: without regard to
// letter case, ё and е as one letter).
class TVerbIndex {
public:
    TVerbIndex() = default;
    explicit TVerbIndex(const std::vector<TNamedCommand>& commands);

    struct THolder {
        std::size_t Command;  // its position in the set
        std::size_t VerbForm; // the position in its Verbs of its first form equal to the verb
    };
    // The commands whose verb forms hold the verb, in set order.
    [[nodiscard]] std::span<const THolder> Holders(std::string_view verb) const;
    // The first command of the set with any verb form; none when no command has one.
    [[nodiscard]] std::optional<std::size_t> FirstWithVerbs() const noexcept { return firstWithVerbs_; }
    // The cases in which the set's analyses look objects up: bit c for case index c.
    [[nodiscard]] unsigned CasesLookedUp() const noexcept { return casesLookedUp_; }

private:
    // Looked up by a view of the folded verb, without making a string of it.
    struct TViewHash {
        using is_transparent = void;
        [[nodiscard]] std::size_t operator()(std::string_view text) const noexcept {
            // FNV-1a: verb forms are a few letters, for which it is quicker than the standard hash.
            constexpr std::uint64_t kBasis = 0xCBF29CE484222325ULL;
            constexpr std::uint64_t kPrime = 0x100000001B3ULL;
            std::uint64_t hash = kBasis;
            for (const char c : text) {
                hash = (hash ^ static_cast<unsigned char>(c)) * kPrime;
            }
            return static_cast<std::size_t>(hash);
        }
    };
    // Keyed by the form with every letter as the comparison takes it.
    std::unordered_map<std::string, std::vector<THolder>, TViewHash, std::equal_to<>> holders_;
    std::optional<std::size_t> firstWithVerbs_;
    unsigned casesLookedUp_ = 0;
};

// The phrase is normalised and its verb cut as the analysis does it. The commands whose verb forms
// hold that verb are analysed in set order, each exactly as a command of its own; the first that
// recognises the phrase stands, otherwise the first of them. When none holds the verb, the outcome
// is UnknownVerb, and NoVerbs when no command has a verb form; commands without verb forms are
// passed over. Only the standing command's report goes to the sink (when none stands, the report
// of the first command with verb forms, which ends at the verb or before it), so that the report
// of a set of one command is that command's own.
//
// Reads the commands and the dictionary only: several threads may analyse at once, provided the
// dictionary's look-ups are prepared for CaseIndexesLookedUp(commands).
[[nodiscard]] TSetAnalysisResult AnalyseCommandSet(std::string_view phrase, const std::vector<TNamedCommand>& commands,
                                                   const TItemList& items, const TReportSink& report = {});

// The same with the index of the same set, made once for many phrases.
[[nodiscard]] TSetAnalysisResult AnalyseCommandSet(std::string_view phrase, const std::vector<TNamedCommand>& commands,
                                                   const TVerbIndex& verbs, const TItemList& items,
                                                   const TReportSink& report = {});

// The same on a phrase formatted by FormatForAnalysis, into result (replaced as a whole), whose lists
// keep their room: for a caller that analyses phrase after phrase. Only the objects of the scope
// exist for the phrase.
void AnalyseCommandSet(const TFormattedPhrase& phrase, const std::vector<TNamedCommand>& commands,
                       const TVerbIndex& verbs, const TItemList& items, const TReportSink& report,
                       TSetAnalysisResult& result, const TScope& scope = TScope());

// The case indexes in which an analysis looks objects up for any command of the set, ascending.
[[nodiscard]] std::vector<std::size_t> CaseIndexesLookedUp(const std::vector<TNamedCommand>& commands);

} // namespace veltron
