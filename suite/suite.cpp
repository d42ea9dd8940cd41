/*
 * Reads a suite from JSON, runs its cases against a command set and writes results back as text or
 * JSON. ReadSuite feeds parse events to TSuiteReader, which gathers one case at a time, checks it
 * with CaseFromJson and hands it to the caller's sink. A caller then passes the case to RunCase,
 * turns the run into a comparable case with AsItCame, and compares the two with SameResult.
 * ResultText and LastReportLines describe a run, while TSuiteRewrite collects the new cases into a
 * suite. In all of these an absent optional key means "not checked", which differs from a key
 * whose value is null.
 */
#include "suite/suite.h"

#include "core/codepage.h"
#include "jsonio/json_error.h"
#include "jsonio/json_reader.h"
#include "jsonio/json_tree.h"
#include "jsonio/utf8_text.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>

namespace veltron {
namespace {

// RunCase keeps this many lines plus the footer, and LastReportLines cuts the footer off again, so
// both depend on the same two numbers.
constexpr std::size_t kReportLinesShown = 6;
// Must equal the number of lines that a finished analysis writes last; otherwise LastReportLines
// drops report lines or leaves part of the footer in.
constexpr std::size_t kFooterLines = 5;

// ---------------------------------------------------------------------------------------------
// Reading the suite: every value is checked, and the first that does not fit is named by its
// place, as "cases[2].outcome".

[[noreturn]] void Fail(const std::string& place, const std::string& problem) {
    // An empty place stands for the top level, where the problem is given without a prefix.
    throw TJsonModelError(place.empty() ? problem : place + ": " + problem);
}

// Checks only that the value is an object and has no key beyond those listed. Missing keys pass
// here; RequireMember finds those.
void ExpectKeys(const TJson& value, const std::string& place, std::initializer_list<std::string_view> keys,
                const std::string& shape) {
    if (!value.is_object()) {
        Fail(place, "expected " + shape);
    }
    for (const auto& member : value.items()) {
        if (std::find(keys.begin(), keys.end(), member.key()) == keys.end()) {
            std::string known;
            for (const auto key : keys) {
                known += (known.empty() ? "\"" : ", \"") + std::string(key) + "\"";
            }
            Fail((place.empty() ? "" : place + ".") + CutForMessage(member.key()),
                 "unknown key; expected one of " + known);
        }
    }
}

std::size_t ExpectNumber(const TJson& value, const std::string& place) {
    // True only for a value stored as an unsigned integer, so negative numbers, fractions and
    // strings are refused before the conversion below could change them.
    if (!value.is_number_unsigned()) {
        Fail(place, "expected a whole number from 0");
    }
    return value.get<std::size_t>();
}

TOutcome ExpectOutcome(const TJson& value, const std::string& place) {
    // Filled as the loop passes each outcome that does not match, so by the time the loop ends
    // without a return it lists them all for the message.
    std::string names;
    for (const TOutcome outcome : kOutcomes) {
        if (value.is_string() && value.get_ref<const std::string&>() == OutcomeName(outcome)) {
            return outcome;
        }
        names += (names.empty() ? "" : ", ") + std::string(OutcomeName(outcome));
    }
    Fail(place, "expected one of " + names);
}

// The reference points into the object given, so it is valid only while that object lives and is
// unchanged.
const TJson& RequireMember(const TJson& object, const char* key, const std::string& place) {
    const auto member = object.find(key);
    if (member == object.end()) {
        Fail(place, std::string("missing key \"") + key + "\"");
    }
    return *member;
}

// The phrase as the suite holds it, and in Windows-1251 for the analysis.
void ReadPhrase(const TJson& value, const std::string& place, TSuiteCase& suiteCase) {
    if (!value.is_string()) {
        Fail(place, "expected a text (a JSON string)");
    }
    suiteCase.Phrase = value.get<std::string>();
    // Converting while reading makes a phrase outside the code page a fault of the suite, named by
    // its place, instead of a failure when the case is run.
    TConvertedText bytes = ConvertUtf8ToCp1251(suiteCase.Phrase);
    if (!bytes.Bytes) {
        Fail(place, bytes.Problem);
    }
    suiteCase.PhraseBytes = std::move(*bytes.Bytes);
}

// A text or null.
std::optional<std::string> ExpectTextOrNull(const TJson& value, const std::string& place) {
    if (value.is_null()) {
        return std::nullopt;
    }
    if (!value.is_string()) {
        Fail(place, "expected a text (a JSON string) or null");
    }
    return value.get<std::string>();
}

// The checks run in a fixed order: shape and keys, phrase, outcome, then the optional keys. A case
// with several faults is therefore named by the first in this order, not by the first in the text.
TSuiteCase CaseFromJson(const TJson& value, const std::string& place) {
    ExpectKeys(value, place, {"phrase", "outcome", "template", "objects", "command", "verb"},
               R"(an object with "phrase", "outcome" and, if they are to be checked, "template", "objects", )"
               R"("command" and "verb")");
    TSuiteCase suiteCase;
    ReadPhrase(RequireMember(value, "phrase", place), place + ".phrase", suiteCase);
    suiteCase.Outcome = ExpectOutcome(RequireMember(value, "outcome", place), place + ".outcome");
    if (const auto tmpl = value.find("template"); tmpl != value.end()) {
        // The empty inner optional is spelled with its type so that the outer one is still set:
        // "template": null means that no template is expected. Assigning std::nullopt would
        // instead make the key look absent.
        suiteCase.Template =
            tmpl->is_null() ? std::optional<std::size_t>() : std::optional(ExpectNumber(*tmpl, place + ".template"));
    }
    if (const auto objects = value.find("objects"); objects != value.end()) {
        if (!objects->is_array()) {
            Fail(place + ".objects", "expected an array of object numbers");
        }
        std::vector<std::size_t> numbers;
        for (std::size_t i = 0; i < objects->size(); ++i) {
            numbers.push_back(ExpectNumber((*objects)[i], place + ".objects[" + std::to_string(i) + "]"));
        }
        // An empty array is kept as a present, empty list, so it is compared, unlike an absent
        // key.
        suiteCase.Objects = std::move(numbers);
    }
    if (const auto name = value.find("command"); name != value.end()) {
        suiteCase.Command = ExpectTextOrNull(*name, place + ".command");
    }
    if (const auto verb = value.find("verb"); verb != value.end()) {
        suiteCase.Verb = ExpectTextOrNull(*verb, place + ".verb");
    }
    return suiteCase;
}

// Reads a suite one case at a time: each case is gathered into a document of its own and read as
// above, so that memory does not grow with the suite. A fault is named as a reading of the whole
// document would name it: a fault of the text first, then of the top level, then the first case
// that does not fit.
class TSuiteReader : public TJsonConsumer {
public:
    explicit TSuiteReader(TSuiteCaseSink onCase) : onCase_(std::move(onCase)) {}

    // Sorts events by depth: level 0 is the root, level 1 the top-level keys and their values, and
    // anything deeper belongs to a case if it lies within the "cases" array. Deeper content under
    // other keys is dropped.
    void Consume(TJsonEvent& event) override {
        if (event.Level == 0) {
            // Once set, the flag stays, so a later event at level 0 cannot clear it.
            rootIsObject_ = rootIsObject_ || event.Kind == TJsonEventKind::ObjectStart;
            return;
        }
        if (event.Level == 1) {
            ConsumeTopLevel(event);
            return;
        }
        if (inCases_ && casesIsArray_) {
            ConsumeCase(event);
        }
    }

    // After the whole text: the suite's fault, if any, given the fault of the text.
    [[nodiscard]] std::optional<std::string> Fault(const std::optional<std::string>& textFault) const {
        if (textFault) {
            return textFault;
        }
        if (!rootIsObject_) {
            return R"(expected an object with the key "cases")";
        }
        if (unknownKey_) {
            return unknownKey_;
        }
        if (!casesSeen_) {
            return R"(missing key "cases")";
        }
        if (!casesIsArray_) {
            return "cases: expected an array of cases";
        }
        return caseFault_;
    }

    [[nodiscard]] std::size_t Cases() const noexcept { return cases_; }

private:
    void ConsumeTopLevel(TJsonEvent& event) {
        if (event.Kind == TJsonEventKind::Key) {
            // For {"cases": [{...}]} the key sets inCases_, the array start sets casesSeen_ and
            // casesIsArray_, the events of the case go to ConsumeCase, and the array end clears
            // inCases_.
            inCases_ = event.Text == "cases";
            if (!inCases_ && !unknownKey_) {
                unknownKey_ = CutForMessage(event.Text) + R"(: unknown key; expected one of "cases")";
            }
            return;
        }
        // What remains after leaving out keys and ends is the start of a value or a plain value,
        // so "cases": 5 counts as seen but not as an array.
        if (inCases_ && event.Kind != TJsonEventKind::ObjectEnd && event.Kind != TJsonEventKind::ArrayEnd) {
            casesSeen_ = true;
            casesIsArray_ = event.Kind == TJsonEventKind::ArrayStart;
        }
        if (event.Kind == TJsonEventKind::ArrayEnd || event.Kind == TJsonEventKind::ObjectEnd) {
            inCases_ = inCases_ && event.Kind != TJsonEventKind::ArrayEnd;
        }
    }

    // One builder serves every case in turn, so a finished tree has to be taken out before the
    // next event arrives.
    void ConsumeCase(TJsonEvent& event) {
        caseTree_.Consume(event);
        if (caseTree_.Complete()) {
            CaseDone(caseTree_.Take());
        }
    }

    void CaseDone(const TJson& gathered) {
        // Counted before any check, so the index matches the position in the array, from 0. After
        // the first fault, later cases are still counted but neither checked nor passed on.
        const std::size_t index = cases_++;
        if (caseFault_) {
            return;
        }
        try {
            TSuiteCase suiteCase = CaseFromJson(gathered, "cases[" + std::to_string(index) + "]");
            if (onCase_) {
                onCase_(std::move(suiteCase));
            }
        } catch (const TJsonModelError& error) {
            // Held, not thrown onward, because a fault in the text or at the top level may still
            // follow and takes precedence in Fault.
            caseFault_ = error.what();
        }
    }

    TSuiteCaseSink onCase_;
    bool rootIsObject_ = false;
    bool inCases_ = false; // within the value of the top-level key "cases"
    bool casesSeen_ = false;
    bool casesIsArray_ = false;
    std::optional<std::string> unknownKey_;
    std::optional<std::string> caseFault_;
    std::size_t cases_ = 0;
    TJsonTreeBuilder caseTree_; // the case being gathered
};

// The result, such as "[3, 4]" or "[]", is also valid JSON, which CaseJson relies on.
std::string NumberList(const std::vector<std::size_t>& numbers) {
    std::string list = "[";
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        list += (i > 0 ? ", " : "") + std::to_string(numbers[i]);
    }
    return list + "]";
}

std::string TemplateText(const std::optional<std::size_t>& number) {
    return number ? std::to_string(*number) : std::string("null");
}

std::string JsonText(const std::string& utf8) {
    return TJson(utf8).dump(-1, ' ', false, TJson::error_handler_t::strict);
}

std::string TextOrNull(const std::optional<std::string>& utf8) {
    return utf8 ? JsonText(*utf8) : std::string("null");
}

} // namespace

// The sink receives cases while the text is still being read, so it may already have had some when
// this throws. Only a normal return means that the whole suite is valid.
std::size_t ReadSuite(const std::string& path, const TSuiteCaseSink& onCase) {
    TJsonInput input = TJsonInput::FromFile(path);
    TSuiteReader reader(onCase);
    const std::optional<std::string> textFault = ReadJson(input, reader);
    if (const auto fault = reader.Fault(textFault)) {
        throw TJsonModelError(*fault);
    }
    return reader.Cases();
}

TCaseRun RunCase(const TSuiteCase& suiteCase, const std::vector<TNamedCommand>& commands, const TItemList& items) {
    TCaseRun run;
    run.Result = AnalyseCommandSet(suiteCase.PhraseBytes, commands, items, [&run](const std::string& line) {
        run.LastLines.push_back(line);
        // Keeps a sliding window of 6 + 5 = 11 lines: of a 30-line report the first 19 are
        // dropped, so memory stays bounded for long reports.
        if (run.LastLines.size() > kReportLinesShown + kFooterLines) {
            run.LastLines.pop_front();
        }
    });
    return run;
}

// The case as it would be written now: the same phrase and keys, the values of the trial.
TSuiteCase AsItCame(const TSuiteCase& expected, const TCaseRun& run, const std::vector<TNamedCommand>& commands) {
    const TSetAnalysisResult& result = run.Result;
    TSuiteCase now = expected;
    now.Outcome = result.Outcome;
    if (now.Template) {
        now.Template = result.Match.Template;
    }
    if (now.Objects) {
        now.Objects = result.Match.Objects;
    }
    const TNamedCommand* standing = result.Command ? &commands.at(*result.Command) : nullptr;
    if (now.Command) {
        // Both branches give an optional text, so without a standing command the key stays present
        // and becomes null.
        now.Command = standing != nullptr ? std::optional(standing->Name) : std::nullopt;
    }
    if (now.Verb) {
        now.Verb = standing != nullptr && result.Verb
                       ? std::optional(Cp1251ToUtf8(standing->Command.Verbs.at(*result.Verb)))
                       : std::nullopt;
    }
    return now;
}

// The phrase is not compared. A key that only one case has counts as a difference, so compare an
// expected case with the one AsItCame made from it, where the keys match.
bool SameResult(const TSuiteCase& a, const TSuiteCase& b) {
    return a.Outcome == b.Outcome && a.Template == b.Template && a.Objects == b.Objects && a.Command == b.Command &&
           a.Verb == b.Verb;
}

// "recognised, template 2, objects [3, 4], command "взять", verb "взять"", with the keys that the
// case has; the texts with their control characters made visible.
std::string ResultText(const TSuiteCase& result) {
    std::string text(OutcomeName(result.Outcome));
    if (result.Template) {
        text += ", template " + TemplateText(*result.Template);
    }
    if (result.Objects) {
        text += ", objects " + NumberList(*result.Objects);
    }
    if (result.Command) {
        // JSON quoting escapes control characters below U+0020 but leaves others, such as U+007F,
        // as they are; PrintableUtf8 is applied for those.
        text += ", command " + PrintableUtf8(TextOrNull(*result.Command));
    }
    if (result.Verb) {
        text += ", verb " + PrintableUtf8(TextOrNull(*result.Verb));
    }
    return text;
}

// The last lines of the report, without the footer that ends every finished analysis.
std::vector<std::string> LastReportLines(const TCaseRun& run) {
    std::size_t end = run.LastLines.size();
    const TOutcome outcome = run.Result.Outcome;
    // Only these outcomes are taken to end with the footer; for any other, the last lines are part
    // of the report itself and are kept.
    const bool footer =
        outcome == TOutcome::Recognised || outcome == TOutcome::NotRecognised || outcome == TOutcome::NoTemplates;
    if (footer && end >= kFooterLines) {
        end -= kFooterLines;
    }
    // With 11 lines kept and a footer, end is 6 and begin 0; without a footer, end is 11 and begin
    // 5. Either way six lines are shown, and a shorter report is shown from its first kept line.
    const std::size_t begin = end > kReportLinesShown ? end - kReportLinesShown : 0;
    return {run.LastLines.begin() + static_cast<std::ptrdiff_t>(begin),
            run.LastLines.begin() + static_cast<std::ptrdiff_t>(end)};
}

namespace {

// Writes the keys in one fixed order, whatever order they had when read, and omits absent ones, so
// that the rewritten case checks the same things.
std::string CaseJson(const TSuiteCase& suiteCase) {
    std::string json = "{\"phrase\": " + JsonText(suiteCase.Phrase) +
                       ", \"outcome\": " + JsonText(std::string(OutcomeName(suiteCase.Outcome)));
    if (suiteCase.Template) {
        json += ", \"template\": " + TemplateText(*suiteCase.Template);
    }
    if (suiteCase.Objects) {
        json += ", \"objects\": " + NumberList(*suiteCase.Objects);
    }
    if (suiteCase.Command) {
        json += ", \"command\": " + TextOrNull(*suiteCase.Command);
    }
    if (suiteCase.Verb) {
        json += ", \"verb\": " + TextOrNull(*suiteCase.Verb);
    }
    return json + "}";
}

} // namespace

void TSuiteRewrite::Add(const TSuiteCase& now) {
    // The comma goes before each case but the first, so the text never ends in a trailing comma,
    // however many cases follow.
    text_ += (cases_ > 0 ? ",\n    " : "\n    ") + CaseJson(now);
    ++cases_;
}

std::string TSuiteRewrite::Finish() const {
    // Closes a copy and leaves text_ open, so more cases may be added afterwards. Without any
    // cases the bracket closes on the same line, as "cases": [].
    return text_ + (cases_ == 0 ? "]\n}\n" : "\n  ]\n}\n");
}

} // namespace veltron
