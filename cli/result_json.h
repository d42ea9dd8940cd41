// The check result as one line of JSON, written as the analysis produces it, straight from the
// model's Windows-1251 text into UTF-8 JSON:
//   {"phrase":"...","report":["...",...],"outcome":"...","parameters":[...],"template":2,"objects":[3,4]}
// The report stands before the outcome because the outcome is known only once the report is
// complete; JSON readers do not depend on the order of keys.
#pragma once

#include "core/analysis.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace veltron {

// Appends the text (Windows-1251) as a JSON string in UTF-8: quoted, with '"', '\' and the
// control characters 00-1F escaped ("\n", "\u001b", ...); every other character as it is.
void AppendJsonString(std::string& out, std::string_view cp1251);

// "no-verbs", "recognised", ...: the outcome as the JSON result names it.
std::string_view OutcomeName(TOutcome outcome);

// Writes one result into a text that it only appends to, so that the caller may hand on and
// clear what has been written between any two calls (a long report need not be held whole).
class TResultJsonWriter {
public:
    explicit TResultJsonWriter(std::string& out) : out_(out) {}

    // The phrase as checked, in Windows-1251; opens the report.
    void Begin(std::string_view phrase);
    // One report line, in Windows-1251; usable as the analysis's report sink.
    void ReportLine(std::string_view line);
    // Closes the report and writes the outcome, the parameters (of every template tried) and the
    // match (the template's number, or null, and its objects); no line end.
    void End(TOutcome outcome, const std::vector<std::size_t>& parameters, const TMatch& match);

private:
    std::string& out_;
    bool firstLine_ = true;
};

} // namespace veltron
