#include "cli/test_command.h"

#include "cli/cp1251_text.h"
#include "cli/json_model.h"
#include "cli/result_json.h"
#include "core/codepage.h"
#include "lint/phrase_trial.h"
#include "storage/file_io.h"
#include "storage/storage_error.h"

#include <CLI/CLI.hpp>
#include <array>
#include <memory>
#include <ostream>

namespace veltron::cli {
namespace {

constexpr int kExitSomeFailed = 1;
constexpr std::size_t kReportLinesShown = 6;
constexpr std::size_t kFooterLines = 5;

constexpr const char* kTestFooter =
    "SUITE is a JSON file (UTF-8) of phrases and what each should give:\n"
    "  {\"cases\": [{\"phrase\": \"взять книгу со стола\", \"outcome\": \"recognised\", \"template\": 2,\n"
    "              \"objects\": [3, 4]}, ...]}\n"
    "outcome is required: one of the outcomes that check --json names. template (the number of the\n"
    "template that consumed the phrase, or null for none) and objects (that template's object numbers\n"
    "in element order) are checked when present. Each phrase is analysed on its own.\n"
    "\n"
    "For each case that fails: the phrase, what was expected, what came, and the report's last lines.\n"
    "Then one closing line: N passed, N failed.\n"
    "\n"
    "--update rewrites SUITE with the results as they now are: the same cases in the same order, the\n"
    "same phrases and the same keys, one case per line, so that a deliberate change can be accepted\n"
    "and reviewed with git diff. The file is replaced only once the new one is complete, and only when\n"
    "a case changed.\n"
    "\n"
    "Exit status: 0 when every case passed (with --update: once the suite is rewritten), 1 when some\n"
    "failed, 2 on a usage error, a file that cannot be read or written, or a suite that is not valid\n"
    "(the place of the fault is named).";

constexpr std::array kOutcomes = {TOutcome::NoVerbs,     TOutcome::NoVerbInPhrase,     TOutcome::UnknownVerb,
                                  TOutcome::UnknownWord, TOutcome::InvalidCombination, TOutcome::NoTemplates,
                                  TOutcome::Recognised,  TOutcome::NotRecognised};

struct TTestOptions {
    std::string SuitePath;
    TVocabularyFiles Vocabulary;
    bool Update = false;
};

// One case of a suite as written; the optional members are the keys that it has.
struct TSuiteCase {
    std::string Phrase;      // UTF-8, as the suite holds it
    std::string PhraseBytes; // Windows-1251, for the analysis
    TOutcome Outcome = TOutcome::Recognised;
    std::optional<std::optional<std::size_t>> Template; // present: a number or null
    std::optional<std::vector<std::size_t>> Objects;
};

// ---------------------------------------------------------------------------------------------
// Reading the suite: every value is checked, and the first that does not fit is named by its
// place, as "cases[2].outcome".

[[noreturn]] void Fail(const std::string& place, const std::string& problem) {
    throw TJsonModelError(place.empty() ? problem : place + ": " + problem);
}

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
            Fail((place.empty() ? "" : place + ".") + member.key(), "unknown key; expected one of " + known);
        }
    }
}

std::size_t ExpectNumber(const TJson& value, const std::string& place) {
    if (!value.is_number_unsigned()) {
        Fail(place, "expected a whole number from 0");
    }
    return value.get<std::size_t>();
}

TOutcome ExpectOutcome(const TJson& value, const std::string& place) {
    std::string names;
    for (const TOutcome outcome : kOutcomes) {
        if (value.is_string() && value.get_ref<const std::string&>() == OutcomeName(outcome)) {
            return outcome;
        }
        names += (names.empty() ? "" : ", ") + std::string(OutcomeName(outcome));
    }
    Fail(place, "expected one of " + names);
}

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
    TConvertedText bytes = ConvertUtf8ToCp1251(suiteCase.Phrase);
    if (!bytes.Bytes) {
        Fail(place, bytes.Problem);
    }
    suiteCase.PhraseBytes = std::move(*bytes.Bytes);
}

TSuiteCase CaseFromJson(const TJson& value, const std::string& place) {
    ExpectKeys(value, place, {"phrase", "outcome", "template", "objects"},
               R"(an object with "phrase", "outcome" and, if they are to be checked, "template" and "objects")");
    TSuiteCase suiteCase;
    ReadPhrase(RequireMember(value, "phrase", place), place + ".phrase", suiteCase);
    suiteCase.Outcome = ExpectOutcome(RequireMember(value, "outcome", place), place + ".outcome");
    if (const auto tmpl = value.find("template"); tmpl != value.end()) {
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
        suiteCase.Objects = std::move(numbers);
    }
    return suiteCase;
}

std::vector<TSuiteCase> SuiteFromJson(const TJson& document) {
    ExpectKeys(document, "", {"cases"}, R"(an object with the key "cases")");
    const TJson& cases = RequireMember(document, "cases", "");
    if (!cases.is_array()) {
        Fail("cases", "expected an array of cases");
    }
    std::vector<TSuiteCase> suite;
    suite.reserve(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        suite.push_back(CaseFromJson(cases[i], "cases[" + std::to_string(i) + "]"));
    }
    return suite;
}

// ---------------------------------------------------------------------------------------------
// Running and printing

// The case as it would be written now: the same phrase and keys, the values of the trial.
TSuiteCase AsItCame(const TSuiteCase& expected, const TPhraseTrial& trial) {
    TSuiteCase now = expected;
    now.Outcome = trial.Outcome;
    if (now.Template) {
        now.Template = trial.MatchedTemplate;
    }
    if (now.Objects) {
        now.Objects = trial.Objects;
    }
    return now;
}

bool SameResult(const TSuiteCase& a, const TSuiteCase& b) {
    return a.Outcome == b.Outcome && a.Template == b.Template && a.Objects == b.Objects;
}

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

// "recognised, template 2, objects [3, 4]", with the keys that the case has.
std::string ResultText(const TSuiteCase& result) {
    std::string text(OutcomeName(result.Outcome));
    if (result.Template) {
        text += ", template " + TemplateText(*result.Template);
    }
    if (result.Objects) {
        text += ", objects " + NumberList(*result.Objects);
    }
    return text;
}

// The last lines of the report, without the footer that ends every finished analysis.
std::vector<std::string> LastReportLines(const TPhraseTrial& trial) {
    std::size_t end = trial.Report.size();
    const bool footer = trial.Outcome == TOutcome::Recognised || trial.Outcome == TOutcome::NotRecognised ||
                        trial.Outcome == TOutcome::NoTemplates;
    if (footer && end >= kFooterLines) {
        end -= kFooterLines;
    }
    const std::size_t begin = end > kReportLinesShown ? end - kReportLinesShown : 0;
    return {trial.Report.begin() + static_cast<std::ptrdiff_t>(begin),
            trial.Report.begin() + static_cast<std::ptrdiff_t>(end)};
}

void PrintFailure(std::size_t index, const TSuiteCase& expected, const TSuiteCase& came, const TPhraseTrial& trial,
                  std::ostream& out) {
    out << "FAIL cases[" << index << "] \"" << expected.Phrase << "\"\n";
    out << "  expected: " << ResultText(expected) << '\n';
    out << "  came:     " << ResultText(came) << '\n';
    out << "  report, last lines:\n";
    for (const auto& line : LastReportLines(trial)) {
        out << "    " << Cp1251ToUtf8(line) << '\n';
    }
}

// One case per line, the keys in a fixed order, so that a change shows as a change of its line.
std::string CaseJson(const TSuiteCase& suiteCase) {
    auto text = [](const std::string& value) {
        return TJson(value).dump(-1, ' ', false, TJson::error_handler_t::strict);
    };
    std::string json = "{\"phrase\": " + text(suiteCase.Phrase) +
                       ", \"outcome\": " + text(std::string(OutcomeName(suiteCase.Outcome)));
    if (suiteCase.Template) {
        json += ", \"template\": " + TemplateText(*suiteCase.Template);
    }
    if (suiteCase.Objects) {
        json += ", \"objects\": " + NumberList(*suiteCase.Objects);
    }
    return json + "}";
}

std::string SuiteJson(const std::vector<TSuiteCase>& suite) {
    std::string json = "{\n  \"cases\": [";
    for (std::size_t i = 0; i < suite.size(); ++i) {
        json += (i > 0 ? ",\n    " : "\n    ") + CaseJson(suite[i]);
    }
    return json + (suite.empty() ? "]\n}\n" : "\n  ]\n}\n");
}

int RunTest(const TTestOptions& options, const TStreams& streams) {
    auto fail = [&streams](const std::string& message) {
        streams.Err << "veltron-cli: " << message << '\n';
        return kExitFailure;
    };
    TCommand command;
    TItemList items;
    std::vector<TSuiteCase> suite;
    try {
        LoadVocabulary(options.Vocabulary, command, items);
        const TFileImage image = ReadWholeFile(options.SuitePath);
        suite = SuiteFromJson(ParseJson(image.Bytes()));
    } catch (const TJsonModelError& error) {
        return fail(options.SuitePath + ": " + error.what());
    } catch (const TStorageError& error) {
        return fail(error.what());
    }

    std::size_t failed = 0;
    std::vector<TSuiteCase> now;
    now.reserve(suite.size());
    for (std::size_t i = 0; i < suite.size(); ++i) {
        const TPhraseTrial trial = TryPhrase(suite[i].PhraseBytes, command, items);
        now.push_back(AsItCame(suite[i], trial));
        if (!SameResult(suite[i], now.back())) {
            ++failed;
            PrintFailure(i, suite[i], now.back(), trial, streams.Out);
        }
    }
    streams.Out << suite.size() - failed << " passed, " << failed << " failed\n";
    int status = failed == 0 ? kExitOk : kExitSomeFailed;
    if (options.Update && failed > 0) {
        try {
            ReplaceFile(options.SuitePath, SuiteJson(now));
        } catch (const TStorageError& error) {
            streams.Out.flush();
            return fail(error.what());
        }
        streams.Out << "updated " << options.SuitePath << ": " << failed << (failed == 1 ? " case" : " cases")
                    << " now as they came\n";
        status = kExitOk;
    }
    streams.Out.flush();
    if (!streams.Out) {
        return fail("cannot write to standard output");
    }
    return status;
}

} // namespace

TSubcommand AddTestCommand(CLI::App& app) {
    auto options = std::make_shared<TTestOptions>();
    CLI::App* test = app.add_subcommand("test", "Run a suite of phrases with their expected results");
    test->add_option("SUITE", options->SuitePath, "the suite (JSON)")->required()->type_name("");
    AddVocabularyOptions(*test, options->Vocabulary);
    test->add_flag("--update", options->Update, "rewrite the suite with the results as they now are");
    test->footer(kTestFooter);
    return {test, [options](const TStreams& streams) { return RunTest(*options, streams); }};
}

} // namespace veltron::cli
