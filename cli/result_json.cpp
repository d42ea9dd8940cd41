/*
 * Builds one JSON record on a single line by appending to the caller's string, turning
 * Windows-1251 text into UTF-8 on the way. Begin opens the object and its report array, ReportLine
 * adds one element per call, and End closes the array and writes the remaining fields, so they
 * must run in that order. Text goes through a table with a ready spelling for each byte, built
 * once and shared by later calls.
 */
#include "cli/result_json.h"

#include "core/codepage.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace veltron {
namespace {

// As the JSON library writes strings: the short escapes where JSON has them, \u00XX (small hex
// digits) for the other control characters, everything else in UTF-8; at most six bytes
// ("\u001f").
std::string JsonCharacterOf(unsigned char byte) {
    switch (byte) {
    case '"':
        return "\\\"";
    case '\\':
        return "\\\\";
    case '\b':
        return "\\b";
    case '\f':
        return "\\f";
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    default:
        break;
    }
    if (byte < 0x20) {
        constexpr std::string_view kHex = "0123456789abcdef";
        const std::array<char, 6> unicode{'\\', 'u', '0', '0', kHex[byte >> 4U], kHex[byte & 0x0FU]};
        // The array has no terminating zero, so the length is passed along.
        return {unicode.data(), unicode.size()};
    }
    return Cp1251ToUtf8(std::string_view(reinterpret_cast<const char*>(&byte), 1));
}

const TByteSpellings& JsonCharacters() {
    static const TByteSpellings table = SpellingsOf(JsonCharacterOf);
    return table;
}

void AppendNumber(std::string& out, std::size_t number) {
    // A 64-bit number takes at most 20 digits, so the conversion always fits and its error code
    // needs no check.
    std::array<char, 24> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), number);
    out.append(digits.data(), result.ptr);
}

void AppendNumbers(std::string& out, const std::vector<std::size_t>& numbers) {
    out += '[';
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // The comma goes before every number but the first; an empty list gives [].
        if (i > 0) {
            out += ',';
        }
        AppendNumber(out, numbers[i]);
    }
    out += ']';
}

} // namespace

void AppendJsonString(std::string& out, std::string_view cp1251) {
    out += '"';
    AppendSpelled(out, cp1251, JsonCharacters());
    out += '"';
}

std::string_view OutcomeName(TOutcome outcome) {
    switch (outcome) {
    case TOutcome::NoVerbs:
        return "no-verbs";
    case TOutcome::NoVerbInPhrase:
        return "no-verb-in-phrase";
    case TOutcome::UnknownVerb:
        return "unknown-verb";
    case TOutcome::UnknownWord:
        return "unknown-word";
    case TOutcome::InvalidCombination:
        return "invalid-combination";
    case TOutcome::NoTemplates:
        return "no-templates";
    case TOutcome::Recognised:
        return "recognised";
    case TOutcome::NotRecognised:
        return "not-recognised";
    }
    // Reached only by a value outside the enumerators above.
    return "unknown";
}

void TResultJsonWriter::Begin(std::string_view phrase) {
    out_ += "{\"phrase\":";
    AppendJsonString(out_, phrase);
    out_ += ",\"report\":[";
    firstLine_ = true;
}

void TResultJsonWriter::ReportLine(std::string_view line) {
    if (!firstLine_) {
        out_ += ',';
    }
    firstLine_ = false;
    AppendJsonString(out_, line);
}

void TResultJsonWriter::End(TOutcome outcome, const std::vector<std::size_t>& parameters, const TMatch& match) {
    out_ += R"(],"outcome":")";
    // Appended without escaping: the names hold only letters and hyphens.
    out_ += OutcomeName(outcome);
    out_ += R"(","parameters":)";
    AppendNumbers(out_, parameters);
    out_ += R"(,"template":)";
    // Presence is tested, not the value: template 0 is written as 0, not null.
    if (match.Template) {
        AppendNumber(out_, *match.Template);
    } else {
        out_ += "null";
    }
    out_ += R"(,"objects":)";
    AppendNumbers(out_, match.Objects);
    out_ += '}';
}

} // namespace veltron
