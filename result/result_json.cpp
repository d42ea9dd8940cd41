/*
 * Builds the JSON of a check result by appending to a string that the caller owns, without holding
 * a tree in memory. Control runs from Begin, which leaves the report list open, through the
 * ReportLine calls to one of the End overloads. Both overloads go through Fields, which closes the
 * report, and then close the outer object. The pieces are fixed text joined in sequence, so calls
 * out of that order give broken JSON. Both string writers share one table of byte spellings.
 */
#include "result/result_json.h"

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
        return {unicode.data(), unicode.size()};
    }
    return Cp1251ToUtf8(std::string_view(reinterpret_cast<const char*>(&byte), 1));
}

// Built on the first call and shared from then on, so escaping costs a lookup per byte. A local
// static is initialised once even when threads arrive together.
const TByteSpellings& JsonCharacters() {
    static const TByteSpellings table = SpellingsOf(JsonCharacterOf);
    return table;
}

void AppendNumber(std::string& out, std::size_t number) {
    // The largest 64-bit number has 20 digits, so the buffer suffices and the error code needs no
    // check. to_chars writes no ending zero; result.ptr marks where the digits stop.
    std::array<char, 24> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), number);
    out.append(digits.data(), result.ptr);
}

void AppendNumberOrNull(std::string& out, const std::optional<std::size_t>& number) {
    if (number) {
        AppendNumber(out, *number);
    } else {
        out += "null";
    }
}

} // namespace

void AppendFailure(std::string& out, const std::optional<TFailure>& failure) {
    if (!failure) {
        out += "null";
        return;
    }
    out += R"({"reason":")";
    // The reason's name goes between the quotes unescaped, so it must hold no quote, backslash or
    // control character.
    out += FailureReasonName(failure->Reason);
    out += R"(","word":)";
    AppendJsonString(out, failure->Word);
    out += R"(,"position":)";
    AppendNumber(out, failure->Position);
    out += R"(,"template":)";
    AppendNumberOrNull(out, failure->Template);
    out += R"(,"element":)";
    AppendNumberOrNull(out, failure->Element);
    out += R"(,"objects":)";
    AppendJsonNumbers(out, failure->Objects);
    out += '}';
}

void AppendJsonNumbers(std::string& out, const std::vector<std::size_t>& numbers) {
    out += '[';
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        AppendNumber(out, numbers[i]);
    }
    out += ']';
}

void AppendJsonString(std::string& out, std::string_view cp1251) {
    out += '"';
    AppendSpelled(out, cp1251, JsonCharacters());
    out += '"';
}

void AppendUtf8JsonString(std::string& out, std::string_view utf8) {
    out += '"';
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t start = pos;
        const std::optional<char32_t> codePoint = DecodeUtf8(utf8, pos);
        // After a failure the position is set to one byte past the start, whatever the decoder
        // left there, so the loop always advances and the next byte gets its own chance: 41 FF 42
        // gives A, U+FFFD, B.
        if (!codePoint) {
            out += "\uFFFD";
            pos = start + 1;
        } else if (*codePoint < 0x80) {
            // Codes below 0x80 mean the same in Windows-1251 and UTF-8, so the byte table fits
            // here too. Longer sequences need no escape and are copied unchanged.
            const TByteSpelling& spelling = JsonCharacters().at(*codePoint);
            out.append(spelling.Bytes.data(), spelling.Length);
        } else {
            out.append(utf8.substr(start, pos - start));
        }
    }
    out += '"';
}

void TResultJsonWriter::Begin(std::string_view phrase) {
    out_ += "{\"phrase\":";
    AppendJsonString(out_, phrase);
    out_ += ",\"report\":[";
    firstLine_ = true;
}

// The comma depends on a flag and not on the end of the text, because the caller may have cleared
// the text since the last call.
void TResultJsonWriter::ReportLine(std::string_view line) {
    if (!firstLine_) {
        out_ += ',';
    }
    firstLine_ = false;
    AppendJsonString(out_, line);
}

void TResultJsonWriter::End(TOutcome outcome, const std::vector<std::size_t>& parameters, const TMatch& match,
                            const TItemList& items, const TResultCommand& command,
                            const std::optional<TFailure>& failure) {
    Fields(outcome, parameters, match, items, command, failure);
    out_ += '}';
}

// Expects the report list still open and leaves the outer object open, so that the second End can
// add the suggestions before the closing brace.
void TResultJsonWriter::Fields(TOutcome outcome, const std::vector<std::size_t>& parameters, const TMatch& match,
                               const TItemList& items, const TResultCommand& command,
                               const std::optional<TFailure>& failure) {
    out_ += R"(],"outcome":")";
    out_ += OutcomeName(outcome);
    out_ += R"(","parameters":)";
    // An offset into the text as it stands now, pointing at the opening bracket of the list. It
    // counts only what the caller has not yet cleared, and is stale once the text is cleared
    // again.
    parametersAt_ = out_.size();
    AppendJsonNumbers(out_, parameters);
    out_ += R"(,"template":)";
    if (match.Template) {
        AppendNumber(out_, *match.Template);
    } else {
        out_ += "null";
    }
    out_ += R"(,"objects":)";
    AppendJsonNumbers(out_, match.Objects);
    out_ += R"(,"names":[)";
    for (std::size_t i = 0; i < match.Objects.size(); ++i) {
        if (i > 0) {
            out_ += ',';
        }
        // Names follow the order of the objects, so the two lists match index by index.
        AppendJsonString(out_, NominativeName(items, match.Objects[i]));
    }
    out_ += R"(],"command":)";
    if (command.Name) {
        AppendUtf8JsonString(out_, *command.Name);
    } else {
        out_ += "null";
    }
    out_ += R"(,"verb":)";
    if (command.Verb) {
        AppendJsonString(out_, *command.Verb);
    } else {
        out_ += "null";
    }
    out_ += R"(,"candidates":[)";
    for (std::size_t i = 0; i < match.Candidates.size(); ++i) {
        if (i > 0) {
            out_ += ',';
        }
        AppendJsonNumbers(out_, match.Candidates[i]);
    }
    out_ += R"(],"failure":)";
    AppendFailure(out_, failure);
}

void TResultJsonWriter::Suggestions(TOutcome outcome, std::span<const TSuggestion> suggestions,
                                    const std::vector<TNamedCommand>& commands) {
    out_ += R"(,"suggestions":[)";
    // Holders are numbers of commands when the verb is unknown and numbers of objects otherwise;
    // the outcome alone decides which, so it must belong to the same analysis as the suggestions.
    const bool verbForms = outcome == TOutcome::UnknownVerb;
    for (std::size_t i = 0; i < suggestions.size(); ++i) {
        const TSuggestion& suggestion = suggestions[i];
        out_ += i > 0 ? R"(,{"text":)" : R"({"text":)";
        AppendJsonString(out_, suggestion.Text);
        if (verbForms) {
            out_ += R"(,"commands":[)";
            for (std::size_t k = 0; k < suggestion.Holders.size(); ++k) {
                if (k > 0) {
                    out_ += ',';
                }
                AppendUtf8JsonString(out_, commands.at(suggestion.Holders[k]).Name);
            }
            out_ += "]}";
        } else {
            out_ += R"(,"objects":)";
            AppendJsonNumbers(out_, suggestion.Holders);
            out_ += '}';
        }
    }
    out_ += ']';
}

// The result holds numbers into the command list, so commands must be the set that was analysed.
// The standing command is looked up before anything is appended: a number out of range throws
// std::out_of_range with the text still unchanged.
void TResultJsonWriter::End(const TSetAnalysisResult& result, const std::vector<std::size_t>& parameters,
                            const std::vector<TNamedCommand>& commands, const TItemList& items,
                            std::span<const TSuggestion> suggestions) {
    TResultCommand command;
    if (result.Command) {
        const TNamedCommand& standing = commands.at(*result.Command);
        command.Name = standing.Name;
        // The verb is an index into this command's own list, so it is read only when a command
        // stood; otherwise both fields are written as null.
        if (result.Verb) {
            command.Verb = standing.Command.Verbs.at(*result.Verb);
        }
    }
    Fields(result.Outcome, parameters, result.Match, items, command, result.Failure);
    Suggestions(result.Outcome, suggestions, commands);
    out_ += '}';
}

} // namespace veltron
