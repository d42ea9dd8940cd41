#include "core/command_set.h"

#include <algorithm>
#include <array>
#include <utility>

namespace veltron {
namespace {

// The set's outcome when no command holds the verb: the report then is that of the first command
// with verb forms (or of a command without any), which ends at the verb or before it.
const TCommand& CommandWithoutVerb(const std::vector<TNamedCommand>& commands) {
    static const TCommand kNoVerbs;
    const auto withVerbs =
        std::ranges::find_if(commands, [](const TNamedCommand& named) { return !named.Command.Verbs.empty(); });
    return withVerbs == commands.end() ? kNoVerbs : withVerbs->Command;
}

TSetAnalysisResult FromSingle(TAnalysisResult&& single, std::optional<std::size_t> command) {
    TSetAnalysisResult result;
    result.Outcome = single.Outcome;
    result.Command = command;
    result.Verb = single.Verb;
    result.Parameters = std::move(single.Parameters);
    result.Match = std::move(single.Match);
    return result;
}

} // namespace

TSetAnalysisResult AnalyseCommandSet(std::string_view phrase, const std::vector<TNamedCommand>& commands,
                                     const TItemList& items, const TReportSink& report) {
    const std::optional<std::string> verb = TypedVerb(phrase);
    std::vector<std::size_t> holders;
    for (std::size_t c = 0; verb && c < commands.size(); ++c) {
        if (FindVerbForm(commands[c].Command.Verbs, *verb)) {
            holders.push_back(c);
        }
    }
    // A verb that one command alone holds (every verb of a set that lint finds no fault in) is
    // analysed once, with its report.
    if (holders.size() == 1) {
        return FromSingle(AnalyseReadOnly(phrase, commands[holders.front()].Command, items, report), holders.front());
    }
    std::optional<std::size_t> standing;
    std::optional<TAnalysisResult> standingResult;
    for (const std::size_t c : holders) {
        // Tried silently: only the command that stands is reported, once it is known.
        TAnalysisResult tried = AnalyseReadOnly(phrase, commands[c].Command, items);
        const bool recognised = tried.Outcome == TOutcome::Recognised;
        if (!standing || recognised) {
            standing = c;
            standingResult = std::move(tried);
        }
        if (recognised) {
            break;
        }
    }
    if (!standing) {
        return FromSingle(AnalyseReadOnly(phrase, CommandWithoutVerb(commands), items, report), std::nullopt);
    }
    if (report) {
        return FromSingle(AnalyseReadOnly(phrase, commands[*standing].Command, items, report), standing);
    }
    return FromSingle(std::move(*standingResult), standing);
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
