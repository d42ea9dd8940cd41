#include "lint_command.h"

#include "codepage.h"
#include "dictionary_file.h"
#include "json_model.h"
#include "lint.h"
#include "storage_error.h"
#include "template_file.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <ostream>

namespace veltron::cli {
namespace {

constexpr int kExitFindings = 1;

constexpr const char* kLintFooter =
    "Names the traps of the vocabulary that a phrase would meet: the template, element and object\n"
    "each concerns (numbered from 0, as the windows number them), with a message in Russian that says\n"
    "what will happen and how to mend it.\n"
    "\n"
    "Codes (error: can never work; warning: probably not what was meant):\n"
    "  no-verbs (error)             no verb form that a phrase could begin with\n"
    "  duplicate-verb (warning)     a verb form listed twice, without regard to letter case\n"
    "  never-matches (error)        a constant or a dictionary form with a capital letter or a space,\n"
    "                               an empty constant, a verb form that is empty or holds a space\n"
    "  unknown-element-code (error) an element code other than 0 (object) and 1 (constant)\n"
    "  unknown-case-code (error)    an object element whose case code is none of ИП РП ДП ВП ТП ПП\n"
    "  case-without-objects (error) an object element whose case no object has a main form in\n"
    "  unreachable-template (warning) a template that a phrase it accepts never reaches: an earlier\n"
    "                               template takes the phrase, or the analysis ends before it\n"
    "  shadowed-form (warning)      an object's form equals an earlier object's form in the same case\n"
    "  prefix-captures-main (warning) an object's main form is another object's prefix form\n"
    "The dictionary is checked in the cases that the templates' object elements use.\n"
    "\n"
    "Text output: one line per finding, \"SEVERITY CODE: MESSAGE\", then a count of errors and\n"
    "warnings. --json: one JSON object per finding and line, with \"code\", \"severity\", \"message\"\n"
    "and, as they apply, \"verb\", \"template\", \"element\", \"object\", \"other\" (the object that\n"
    "holds the form first), \"case\", \"word\", and for unreachable-template \"phrase\" (the phrase\n"
    "tried), \"earlierTemplate\" and \"earlierElement\" (what took it, or where the analysis ended).\n"
    "\n"
    "Exit status: 0 without findings, 1 with findings, 2 on a usage error or a file that cannot be read.";

struct TLintOptions {
    std::string TemplatesPath;
    std::string DictionaryPath;
    bool HasDictionary = false;
    bool Json = false;
};

void PutNumber(TJson& record, const char* key, const std::optional<std::size_t>& number) {
    if (number) {
        record[key] = *number;
    }
}

void PutText(TJson& record, const char* key, const std::optional<std::string>& text) {
    if (text) {
        record[key] = Cp1251ToUtf8(*text);
    }
}

std::string FindingJson(const TLintFinding& finding) {
    TJson record = TJson::object();
    record["code"] = std::string(LintCodeName(finding.Code));
    record["severity"] = std::string(LintSeverityName(SeverityOf(finding.Code)));
    PutNumber(record, "verb", finding.Verb);
    PutNumber(record, "template", finding.Template);
    PutNumber(record, "element", finding.Element);
    PutNumber(record, "object", finding.Object);
    PutNumber(record, "other", finding.Other);
    PutText(record, "case", finding.Case);
    PutText(record, "word", finding.Word);
    PutText(record, "phrase", finding.Phrase);
    PutNumber(record, "earlierTemplate", finding.EarlierTemplate);
    PutNumber(record, "earlierElement", finding.EarlierElement);
    record["message"] = Cp1251ToUtf8(finding.Message);
    return record.dump(-1, ' ', false, TJson::error_handler_t::strict);
}

std::string Counted(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

void PrintFindings(const std::vector<TLintFinding>& findings, bool json, std::ostream& out) {
    std::size_t errors = 0;
    for (const auto& finding : findings) {
        const TLintSeverity severity = SeverityOf(finding.Code);
        errors += severity == TLintSeverity::Error ? 1 : 0;
        if (json) {
            out << FindingJson(finding) << '\n';
        } else {
            out << LintSeverityName(severity) << ' ' << LintCodeName(finding.Code) << ": "
                << Cp1251ToUtf8(finding.Message) << '\n';
        }
    }
    if (!json) {
        out << Counted(errors, "error", "errors") << ", " << Counted(findings.size() - errors, "warning", "warnings")
            << '\n';
    }
}

int RunLint(const TLintOptions& options, const TStreams& streams) {
    TCommand command;
    TItemList items;
    try {
        LoadTemplateFile(command, options.TemplatesPath);
        if (options.HasDictionary) {
            LoadDictionaryFile(items, options.DictionaryPath);
        }
    } catch (const TStorageError& error) {
        streams.Err << "veltron-cli: " << error.what() << '\n';
        return kExitFailure;
    }
    const std::vector<TLintFinding> findings = LintVocabulary(command, items);
    PrintFindings(findings, options.Json, streams.Out);
    streams.Out.flush();
    if (!streams.Out) {
        streams.Err << "veltron-cli: cannot write to standard output\n";
        return kExitFailure;
    }
    return findings.empty() ? kExitOk : kExitFindings;
}

} // namespace

TSubcommand AddLintCommand(CLI::App& app) {
    auto options = std::make_shared<TLintOptions>();
    CLI::App* lint = app.add_subcommand("lint", "Name the traps of a vocabulary: forms, constants, templates");
    lint->add_option("--templates", options->TemplatesPath, "template file (verb forms and templates)")
        ->required()
        ->type_name("FILE");
    lint->add_option("--dictionary", options->DictionaryPath, "dictionary file (objects); none: an empty dictionary")
        ->type_name("FILE");
    lint->add_flag("--json", options->Json, "one JSON object per finding instead of text");
    lint->footer(kLintFooter);
    return {lint, [lint, options](const TStreams& streams) {
                options->HasDictionary = lint->count("--dictionary") > 0;
                return RunLint(*options, streams);
            }};
}

} // namespace veltron::cli
