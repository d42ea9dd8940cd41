// Suites of phrases with their expected results (JSON, UTF-8): reading them case by case, running
// each case against a command set, and the suite rewritten with the results as they now are.
// Without Qt, for veltron-cli test and the game window alike.
#pragma once

#include "core/analysis.h"
#include "core/command_set.h"
#include "core/model.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace veltron {

// One case of a suite as written; the optional members are the keys that it has.
struct TSuiteCase {
    std::string Phrase;      // UTF-8, as the suite holds it
    std::string PhraseBytes; // Windows-1251, for the analysis
    TOutcome Outcome = TOutcome::Recognised;
    std::optional<std::optional<std::size_t>> Template; // present: a number or null
    std::optional<std::vector<std::size_t>> Objects;
    std::optional<std::optional<std::string>> Command; // present: a name (UTF-8) or null
    std::optional<std::optional<std::string>> Verb;    // present: a verb form (UTF-8) or null
};

using TSuiteCaseSink = std::function<void(TSuiteCase&& suiteCase)>;

// Reads the suite at path one case at a time into the sink (which may be empty, to check the suite
// only); memory does not grow with the suite. Returns the number of cases. Throws TJsonModelError
// for a suite that is not valid, naming the place of its first fault ("cases[2].outcome: ..."), and
// TStorageError for a file that cannot be read.
std::size_t ReadSuite(const std::string& path, const TSuiteCaseSink& onCase);

// One phrase analysed: the result and the report's last lines, as many as a failure shows and the
// footer that it leaves out.
struct TCaseRun {
    TSetAnalysisResult Result;
    std::deque<std::string> LastLines;
};

// The dictionary's look-ups must be prepared for CaseIndexesLookedUp(commands) when several threads
// run cases at once.
TCaseRun RunCase(const TSuiteCase& suiteCase, const std::vector<TNamedCommand>& commands, const TItemList& items);

// The case as it would be written now: the same phrase and keys, the values of the run.
TSuiteCase AsItCame(const TSuiteCase& expected, const TCaseRun& run, const std::vector<TNamedCommand>& commands);

// Whether the keys that both have agree.
bool SameResult(const TSuiteCase& a, const TSuiteCase& b);

// "recognised, template 2, objects [3, 4], command "взять", verb "взять"", with the keys that the
// case has; the texts with their control characters made visible.
std::string ResultText(const TSuiteCase& result);

// The last lines of the report (Windows-1251), without the footer that ends every finished analysis.
std::vector<std::string> LastReportLines(const TCaseRun& run);

// The suite rewritten with the cases as they came: the same cases in the same order, the same
// phrases and the same keys, one case per line, so that a change shows as a change of its line.
class TSuiteRewrite {
public:
    void Add(const TSuiteCase& now);
    // The whole text of the new suite.
    [[nodiscard]] std::string Finish() const;

private:
    std::string text_ = "{\n  \"cases\": [";
    std::size_t cases_ = 0;
};

} // namespace veltron
