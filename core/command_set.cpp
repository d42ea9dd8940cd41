#include "core/command_set.h"

#include "core/codepage.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

namespace veltron {
namespace {

// The single command's analysis as the set's result (replaced as a whole).
void FromSingle(TAnalysisResult&& single, std::optional<std::size_t> command, TSetAnalysisResult& result) {
    result.Outcome = single.Outcome;
    result.Command = command;
    result.Verb = single.Verb;
    result.Parameters = std::move(single.Parameters);
    result.Match = std::move(single.Match);
    result.Failure = std::move(single.Failure);
}

// A verb form with every letter as the comparison of verbs takes it.
void FoldVerb(std::string_view verb, std::string& folded) {
    folded.resize(verb.size());
    std::ranges::transform(verb, folded.begin(), VerbLetter);
}

std::optional<std::size_t> FirstCommandWithVerbs(const std::vector<TNamedCommand>& commands) {
    const auto withVerbs =
        std::ranges::find_if(commands, [](const TNamedCommand& named) { return !named.Command.Verbs.empty(); });
    return withVerbs == commands.end() ? std::nullopt
                                       : std::optional<std::size_t>(std::distance(commands.begin(), withVerbs));
}

// The analysis of a formatted phrase by the commands that hold its verb (in set order), into
// result, whose lists keep their room.
void AnalyseByHolders(const TFormattedPhrase& phrase, const std::vector<TNamedCommand>& commands,
                      std::span<const TVerbIndex::THolder> holders, std::optional<std::size_t> firstWithVerbs,
                      const TItemList& items, const TReportSink& report, TSetAnalysisResult& result,
                      const TScope& scope = TScope(), unsigned cases = 0) {
    TPhraseLookups lookups(scope); // the same phrase over the same dictionary for every command tried
    if (!holders.empty() && phrase.HasVerb) {
        lookups.Bind(phrase.Text);
        lookups.FetchAhead(items, cases);
    }
    // The analysis of one command, into the result's own lists.
    const auto analyseInto = [&](const TCommand& command, std::optional<std::size_t> position,
                                 std::optional<std::size_t> verbForm) {
        TAnalysisResult single;
        single.Parameters = std::move(result.Parameters);
        single.Match = std::move(result.Match);
        AnalyseFormatted(phrase, command, items, lookups, report, single, verbForm);
        FromSingle(std::move(single), position, result);
    };
    // A verb that one command alone holds (every verb of a set that lint finds no fault in) is
    // analysed once, with its report.
    if (holders.size() == 1) {
        analyseInto(commands[holders.front().Command].Command, holders.front().Command, holders.front().VerbForm);
        return;
    }
    std::optional<TVerbIndex::THolder> standing;
    std::optional<TAnalysisResult> standingResult;
    for (const TVerbIndex::THolder& holder : holders) {
        // Tried silently: only the command that stands is reported, once it is known.
        TAnalysisResult tried;
        AnalyseFormatted(phrase, commands[holder.Command].Command, items, lookups, {}, tried, holder.VerbForm);
        const bool recognised = tried.Outcome == TOutcome::Recognised;
        if (!standing || recognised) {
            standing = holder;
            standingResult = std::move(tried);
        }
        if (recognised) {
            break;
        }
    }
    if (!standing) {
        // No command holds the verb: the report then is that of the first command with verb forms
        // (or of a command without any), which ends at the verb or before it.
        static const TCommand kNoVerbs;
        analyseInto(firstWithVerbs ? commands[*firstWithVerbs].Command : kNoVerbs, std::nullopt, std::nullopt);
    } else if (report) {
        analyseInto(commands[standing->Command].Command, standing->Command, standing->VerbForm);
    } else {
        FromSingle(std::move(*standingResult), standing->Command, result);
    }
}

} // namespace

TVerbIndex::TVerbIndex(const std::vector<TNamedCommand>& commands) : firstWithVerbs_(FirstCommandWithVerbs(commands)) {
    for (const std::size_t caseIndex : CaseIndexesLookedUp(commands)) {
        casesLookedUp_ |= 1U << caseIndex;
    }
    std::string folded;
    for (std::size_t c = 0; c < commands.size(); ++c) {
        const std::vector<std::string>& verbs = commands[c].Command.Verbs;
        for (std::size_t v = 0; v < verbs.size(); ++v) {
            FoldVerb(verbs[v], folded);
            std::vector<THolder>& holders = holders_[folded];
            if (holders.empty() || holders.back().Command != c) {
                holders.push_back({c, v});
            }
        }
    }
}

std::span<const TVerbIndex::THolder> TVerbIndex::Holders(std::string_view verb) const {
    // A verb of a usual length is folded on the stack.
    constexpr std::size_t kShortVerb = 64;
    std::array<char, kShortVerb> shortFolded{};
    std::string longFolded;
    std::string_view folded;
    if (verb.size() <= kShortVerb) {
        VerbKeyInto(verb, shortFolded.data());
        folded = std::string_view(shortFolded.data(), verb.size());
    } else {
        FoldVerb(verb, longFolded);
        folded = longFolded;
    }
    const auto found = holders_.find(folded);
    return found == holders_.end() ? std::span<const THolder>() : std::span<const THolder>(found->second);
}

TSetAnalysisResult AnalyseCommandSet(std::string_view phrase, const std::vector<TNamedCommand>& commands,
                                     const TItemList& items, const TReportSink& report) {
    TFormattedPhrase formatted;
    FormatForAnalysis(phrase, formatted);
    std::vector<TVerbIndex::THolder> holders;
    for (std::size_t c = 0; formatted.HasVerb && c < commands.size(); ++c) {
        if (const std::optional<std::size_t> form = FindVerbForm(commands[c].Command.Verbs, formatted.Verb())) {
            holders.push_back({c, *form});
        }
    }
    TSetAnalysisResult result;
    AnalyseByHolders(formatted, commands, holders, FirstCommandWithVerbs(commands), items, report, result);
    return result;
}

TSetAnalysisResult AnalyseCommandSet(std::string_view phrase, const std::vector<TNamedCommand>& commands,
                                     const TVerbIndex& verbs, const TItemList& items, const TReportSink& report) {
    TFormattedPhrase formatted;
    FormatForAnalysis(phrase, formatted);
    TSetAnalysisResult result;
    AnalyseCommandSet(formatted, commands, verbs, items, report, result);
    return result;
}

void AnalyseCommandSet(const TFormattedPhrase& phrase, const std::vector<TNamedCommand>& commands,
                       const TVerbIndex& verbs, const TItemList& items, const TReportSink& report,
                       TSetAnalysisResult& result, const TScope& scope) {
    const std::span<const TVerbIndex::THolder> holders =
        phrase.HasVerb ? verbs.Holders(phrase.Verb()) : std::span<const TVerbIndex::THolder>();
    AnalyseByHolders(phrase, commands, holders, verbs.FirstWithVerbs(), items, report, result, scope,
                     verbs.CasesLookedUp());
}

std::vector<std::size_t> CaseIndexesLookedUp(const std::vector<TNamedCommand>& commands) {
    std::array<bool, kCaseCount> used{};
    for (const TNamedCommand& named : commands) {
        for (const std::size_t caseIndex : CaseIndexesLookedUp(named.Command.Templates)) {
            used.at(caseIndex) = true;
        }
    }
    std::vector<std::size_t> indexes;
    for (std::size_t k = 0; k < kCaseCount; ++k) {
        if (used.at(k)) {
            indexes.push_back(k);
        }
    }
    return indexes;
}

} // namespace veltron
