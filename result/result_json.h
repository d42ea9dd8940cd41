// The check result as one line of JSON, written as the analysis produces it, straight from the
// model's Windows-1251 text into UTF-8 JSON:
//   {"phrase":"...","report":["...",...],"outcome":"...","parameters":[...],"template":2,"objects":[3,4],
//    "names":["...","..."],"command":"...","verb":"...","candidates":[[3],[4,7]],
//    "failure":{"reason":"...","word":"...","position":2,"template":0,"element":1,"objects":[]},
//    "suggestions":[{"text":"...","objects":[0,2]},...]}
// The report stands before the outcome because the outcome is known only once the report is
// complete; JSON readers do not depend on the order of keys.
#pragma once

#include "core/analysis.h"
#include "core/command_set.h"
#include "core/model.h"
#include "core/suggestions.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace veltron {

// Appends the text (Windows-1251) as a JSON string in UTF-8: quoted, with '"', '\' and the
// control characters 00-1F escaped ("\n", "\u001b", ...); every other character as it is.
void AppendJsonString(std::string& out, std::string_view cp1251);
// The same for a UTF-8 text; a byte that breaks the encoding is written as U+FFFD.
void AppendUtf8JsonString(std::string& out, std::string_view utf8);
// Appends the numbers as a JSON list: [1,2,3].
void AppendJsonNumbers(std::string& out, const std::vector<std::size_t>& numbers);
// Appends how an analysis failed as a JSON object {"reason","word","position","template",
// "element","objects"} (template and element null where there is none), or null for none.
void AppendFailure(std::string& out, const std::optional<TFailure>& failure);

// Which command of a set stood and which of its verb forms the phrase began with.
struct TResultCommand {
    std::optional<std::string_view> Name; // UTF-8; none: no command held the verb
    std::optional<std::string_view> Verb; // the verb form as listed (Windows-1251); none: none matched
};

// Writes one result into a text that it only appends to, so that the caller may hand on and
// clear what has been written between any two calls (a long report need not be held whole).
class TResultJsonWriter {
public:
    explicit TResultJsonWriter(std::string& out) : out_(out) {}

    // The phrase as checked, in Windows-1251; opens the report.
    void Begin(std::string_view phrase);
    // One report line, in Windows-1251; usable as the analysis's report sink.
    void ReportLine(std::string_view line);
    // Closes the report and writes the outcome, the parameters (of every template tried), the
    // match (the template's number, or null, its objects and their nominative names, taken from
    // the dictionary), the command, the candidates of each object and how the analysis failed
    // (null when it recognised); no line end.
    void End(TOutcome outcome, const std::vector<std::size_t>& parameters, const TMatch& match, const TItemList& items,
             const TResultCommand& command, const std::optional<TFailure>& failure);
    // The same for the analysis of a command set, with the parameters given apart (a caller may
    // keep those of an earlier analysis, as a command does), and the near forms offered: each its
    // text and the objects holding it, or for an unknown verb the names of the commands holding it.
    void End(const TSetAnalysisResult& result, const std::vector<std::size_t>& parameters,
             const std::vector<TNamedCommand>& commands, const TItemList& items,
             std::span<const TSuggestion> suggestions = {});

    // Where in the text the last End began the list of parameters.
    [[nodiscard]] std::size_t ParametersAt() const noexcept { return parametersAt_; }

private:
    void Fields(TOutcome outcome, const std::vector<std::size_t>& parameters, const TMatch& match,
                const TItemList& items, const TResultCommand& command, const std::optional<TFailure>& failure);
    void Suggestions(TOutcome outcome, std::span<const TSuggestion> suggestions,
                     const std::vector<TNamedCommand>& commands);

    std::string& out_;
    bool firstLine_ = true;
    std::size_t parametersAt_ = 0;
};

} // namespace veltron
