#include "cli/cli_app.h"

#include "cli/forms_command.h"
#include "cli/lint_command.h"
#include "cli/subcommand.h"
#include "cli/test_command.h"
#include "cli/verbs_command.h"
#include "core/outcome.h"
#include "jsonio/utf8_text.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <exception>
#include <new>
#include <ostream>
#include <sstream>
#include <string>

namespace veltron::cli {
namespace {

constexpr const char* kOverview =
    "Checks command phrases against a Вельтрон vocabulary, names the vocabulary's traps, runs suites of\n"
    "phrases with their expected results, converts vocabulary files to and from JSON, and makes\n"
    "dictionary objects from nominatives and verb forms from infinitives.\n"
    "Text on the standard streams and in JSON is UTF-8; the files hold Windows-1251, as the window writes them.";

constexpr const char* kExitStatuses =
    "Exit status: 0 on success; 1 when check finds a phrase not recognised, lint\n"
    "finds a trap, a test case fails, or forms or verbs guesses a word's forms; 2 on\n"
    "a usage error, a file that cannot be read or written, or a phrase or JSON text\n"
    "that Windows-1251 cannot hold.";

constexpr const char* kCheckFooterText =
    "Each PHRASE is checked as the window's check button does; without PHRASE arguments, each line of\n"
    "standard input is a phrase (the carriage returns before the line end are dropped; a line longer\n"
    "than 64 MiB is refused). The files are read under the names given, as the window's load buttons\n"
    "do. Phrases are checked in order against one model, so a phrase whose verb is not found keeps the\n"
    "parameters of the phrase before it. Each report is written as the analysis goes. A line end at\n"
    "the end of a PHRASE is dropped too.\n"
    "\n"
    "--lenient: read each phrase as players type it: a tab or a no-break space separates words as a\n"
    "space does, and the marks . , ! ? ; : and the quotes « » \" ' are dropped at the start and the end\n"
    "of every word (marks inside a word stay). The header line and \"phrase\" still show the phrase as\n"
    "given; the report's formatted phrase shows it as read. Without --lenient only the space separates\n"
    "words and every other character belongs to its word, as in the window.\n"
    "\n"
    "--scope LIST: only the objects listed (numbers and ranges, as 0,3,7-9) exist for the phrases, as\n"
    "the objects a player has at hand; their numbers stay as they are, and the report is the analysis\n"
    "on that dictionary. Numbers beyond the dictionary count for nothing.\n"
    "\n"
    "Text output: each report starts with a header line ### \"PHRASE\", then the report lines as the\n"
    "report pane shows them, with control characters shown as \\xNN; an empty line separates one\n"
    "report from the next.\n"
    "\n"
    "--json: one JSON object per phrase, one line each:\n"
    "  {\"phrase\": \"...\", \"report\": [\"[Форматирование фразы...]\", ...], \"outcome\": \"...\",\n"
    "   \"parameters\": [3, 3, 3, 4], \"template\": 2, \"objects\": [3, 4], \"names\": [\"...\", \"...\"],\n"
    "   \"command\": \"...\", \"verb\": \"...\", \"candidates\": [[3], [4, 7]], \"failure\": null,\n"
    "   \"suggestions\": [...]}\n"
    "outcome is one of the outcomes below; parameters are the numbers of the objects confirmed in\n"
    "every template tried; template is the number of the template that matched (null unless\n"
    "recognised), objects the objects it named, in element order, and names their nominatives;\n"
    "command is the name of the command that stood (null when no command holds the verb) and verb\n"
    "its verb form that the phrase began with (null when none matched); candidates holds, for each of\n"
    "objects, every object that its words name in that case, the one taken first (a player may have\n"
    "meant any of them). failure is null when recognised, and otherwise tells why the phrase failed:\n"
    "  {\"reason\": \"...\", \"word\": \"...\", \"position\": 2, \"template\": 0, \"element\": 1, \"objects\": []}\n"
    "reason is unknown-verb, unknown (a word that no object has), missing (the phrase ended where an\n"
    "object was wanted), other-case (the last template failed on a word of another case),\n"
    "invalid-combination (objects: the qualifying word's object and the main word's), no-fit (the last\n"
    "template failed on a constant or on words left over), no-verbs, no-verb-in-phrase or\n"
    "no-templates; word is the word it failed on as formatted and position its index among the\n"
    "phrase's words (the verb 0; the number of words when the phrase had ended); template and element\n"
    "are where (null before the templates; for words left over the element is the element count).\n"
    "suggestions are the near forms offered when the verb or an object's word is not found (empty\n"
    "otherwise): up to 5, nearest first, one edit away from a word of up to 5 letters, two from 6 on,\n"
    "each {\"text\": ..., \"commands\": [...]} for a verb or {\"text\": ..., \"objects\": [...]} for a\n"
    "word; the text output names them in a line Возможно, имелось в виду: \"...\", \"...\" after the\n"
    "report.";

constexpr const char* kCheckExitStatus =
    "Exit status: 0 when every phrase was recognised, 1 when at least one was not, 2 on a usage error,\n"
    "a file that cannot be read, output that cannot be written, or a phrase that is too long or has\n"
    "characters outside Windows-1251 (named on standard error and not analysed; the other phrases\n"
    "are still checked).";

// The check footer with the outcomes' names, in the order of their values, on lines of at most
// 100 characters as the rest of the help.
std::string CheckFooter() {
    constexpr std::size_t kWidth = 100;
    std::string text = std::string(kCheckFooterText) + "\n\nOutcomes:";
    std::size_t lineStart = text.rfind('\n') + 1;
    for (const TOutcome outcome : kOutcomes) {
        const std::string name = std::string(OutcomeName(outcome)) + (outcome == kOutcomes.back() ? "." : ",");
        if (text.size() - lineStart + 1 + name.size() > kWidth) {
            text += '\n';
            lineStart = text.size();
        } else {
            text += ' ';
        }
        text += name;
    }
    return text + "\n\n" + kCheckExitStatus;
}

constexpr const char* kExportFooter =
    "  veltron-cli export --templates FILE\n"
    "  veltron-cli export --dictionary FILE\n"
    "\n"
    "Reads the file under the name given, as the window's load buttons do, and writes it on standard\n"
    "output as indented JSON (UTF-8):\n"
    "  templates:  {\"verbs\": [\"взять\", ...], \"templates\": [{\"elements\": [{\"code\": 0, \"param\": \"ВП\"}, "
    "...],\n"
    "               \"auxText\": \"\"}, ...]}\n"
    "  dictionary: {\"objects\": [{\"prefix\": [stem, 6 endings], \"main\": [stem, 6 endings]}, ...]}\n"
    "Endings stand in case order: ИП, РП, ДП, ВП, ТП, ПП. Code 0 is an object element (param: a case\n"
    "code), code 1 a constant element (param: the word). import turns the JSON back into the same file.\n"
    "\n"
    "Exit status: 0 on success, 2 on a usage error or a file that cannot be read.";

constexpr const char* kImportFooter =
    "  veltron-cli import --templates JSON -o FILE\n"
    "  veltron-cli import --dictionary JSON -o FILE\n"
    "\n"
    "Reads JSON in the form that export writes (JSON \"-\" reads standard input) and writes the file as\n"
    "the window's save buttons do: the extension of FILE is replaced by .tem or .dic. \"auxText\" may be\n"
    "left out (empty), and so may \"prefix\" (an object without a qualifying word).\n"
    "\n"
    "Anything that does not fit the file format is refused, with the place named, and then no file is\n"
    "written: unknown keys, wrong types, arrays of the wrong length, codes outside 0-255, texts with\n"
    "characters outside Windows-1251 or with U+0000, verb forms with a line break, more than 255\n"
    "templates or more than 255 elements in a template.\n"
    "\n"
    "Exit status: 0 on success, 2 otherwise.";

struct TKindOptions {
    std::string Path;
    CLI::Option* Templates = nullptr;
    CLI::Option* Dictionary = nullptr;
};

// --templates or --dictionary, exactly one.
void AddKindOptions(CLI::App& command, TKindOptions& kind, const std::string& typeName,
                    const std::string& templatesHelp, const std::string& dictionaryHelp) {
    kind.Templates = command.add_option("--templates", kind.Path, templatesHelp)->type_name(typeName);
    kind.Dictionary = command.add_option("--dictionary", kind.Path, dictionaryHelp)->type_name(typeName);
    kind.Templates->excludes(kind.Dictionary);
    // Runs once the arguments are parsed, so that help still comes first.
    command.callback([&kind] {
        if (kind.Templates->count() == 0 && kind.Dictionary->count() == 0) {
            throw CLI::RequiredError("--templates or --dictionary");
        }
    });
}

TFileKind KindGiven(const TKindOptions& kind) {
    return kind.Templates->count() > 0 ? TFileKind::Templates : TFileKind::Dictionary;
}

int Parse(CLI::App& app, std::vector<std::string> args, const TStreams& streams) {
    std::reverse(args.begin(), args.end()); // CLI11 takes a vector with the last argument first
    try {
        app.parse(args);
    } catch (const CLI::ParseError& error) {
        // Help and usage errors pass through here, so that arguments echoed in a message cannot
        // drive the terminal and a failed write of the help is noticed.
        std::ostringstream out;
        std::ostringstream err;
        const int status = app.exit(error, out, err) == 0 ? kExitOk : kExitFailure;
        streams.Out << out.str();
        streams.Err << PrintableUtf8(err.str(), true);
        streams.Out.flush();
        if (!streams.Out) {
            ReportError(streams.Err, "cannot write to standard output");
            return kExitFailure;
        }
        return streams.Err ? status : kExitFailure;
    }
    return -1;
}

int Run(std::vector<std::string> args, const TStreams& streams) {
    CLI::App app(kOverview, "veltron-cli");
    app.footer(kExitStatuses);
    app.set_version_flag("--version", std::string("veltron-cli ") + VELTRON_VERSION);
    app.require_subcommand(1);
    // Options start with - on every system, so that /path/to/file is an argument on Windows too.
    app.allow_windows_style_options(false);

    TCheckOptions checkOptions;
    CLI::App* check = app.add_subcommand("check", "Check phrases and print the analysis reports");
    AddVocabularyOptions(*check, checkOptions.Vocabulary);
    check->add_flag("--json", checkOptions.Json, "one JSON object per phrase instead of the text report");
    check->add_flag("--lenient", checkOptions.Lenient,
                    "read phrases as players type them: tabs and no-break spaces separate words, and "
                    ". , ! ? ; : « » \" ' around words are dropped");
    check
        ->add_option_function<std::string>(
            "--scope",
            [&checkOptions](const std::string& list) {
                checkOptions.Scope = ParseScope(list);
                if (!checkOptions.Scope) {
                    throw CLI::ValidationError("--scope", "not a list of object numbers and ranges: " + list);
                }
            },
            "only these objects exist for the phrases: numbers and ranges, as 0,3,7-9")
        ->type_name("LIST");
    check->add_option("PHRASE", checkOptions.Phrases, "phrases to check; none: the lines of standard input")
        ->type_name("");
    check->footer(CheckFooter());

    TKindOptions exportKind;
    CLI::App* exportCommand = app.add_subcommand("export", "Write a template or dictionary file as JSON");
    AddKindOptions(*exportCommand, exportKind, "FILE", "template file to export", "dictionary file to export");
    exportCommand->footer(kExportFooter);

    TKindOptions importKind;
    TImportOptions importOptions;
    CLI::App* importCommand = app.add_subcommand("import", "Write a template or dictionary file from JSON");
    AddKindOptions(*importCommand, importKind, "JSON", "JSON of a template file", "JSON of a dictionary file");
    importCommand->add_option("-o,--output", importOptions.OutputPath, "file to write (extension forced)")
        ->required()
        ->type_name("FILE");
    importCommand->footer(kImportFooter);

    const TSubcommand lint = AddLintCommand(app);
    const TSubcommand test = AddTestCommand(app);
    const TSubcommand forms = AddFormsCommand(app);
    const TSubcommand verbs = AddVerbsCommand(app);

    if (const int status = Parse(app, std::move(args), streams); status >= 0) {
        return status;
    }
    for (const TSubcommand& command : {lint, test, forms, verbs}) {
        if (command.App->parsed()) {
            return command.Run(streams);
        }
    }
    if (check->parsed()) {
        return RunCheck(checkOptions, streams);
    }
    if (exportCommand->parsed()) {
        TExportOptions exportOptions;
        exportOptions.Kind = KindGiven(exportKind);
        exportOptions.Path = exportKind.Path;
        return RunExport(exportOptions, streams);
    }
    importOptions.Kind = KindGiven(importKind);
    importOptions.JsonPath = importKind.Path;
    return RunImport(importOptions, streams);
}

} // namespace

int RunCli(std::vector<std::string> args, const TStreams& streams) {
    try {
        return Run(std::move(args), streams);
    } catch (const std::bad_alloc&) {
        streams.Err << "veltron-cli: out of memory\n";
        return kExitFailure;
    } catch (const std::exception& error) {
        ReportError(streams.Err, error.what());
        return kExitFailure;
    }
}

} // namespace veltron::cli
