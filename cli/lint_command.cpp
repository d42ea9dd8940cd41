/*
 * Adds the "lint" subcommand, which loads the vocabulary files, runs the checks over all commands
 * and the dictionary, and prints what they find. The checks hand over one finding at a time
 * through a callback; the printer counts it by severity, formats it as a text line or a JSON
 * object and gathers the output in a buffer. The exit status is taken from those counts after the
 * output has been flushed, so a failed write outranks the findings.
 */
#include "cli/lint_command.h"

#include "cli/json_model.h"
#include "core/codepage.h"
#include "jsonio/utf8_text.h"
#include "lint/lint.h"
#include "result/result_json.h"
#include "storage/storage_error.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <ostream>

namespace veltron::cli {
namespace {

// Lets a script tell a vocabulary with findings from a run that failed, which returns
// kExitFailure.
constexpr int kExitFindings = 1;

// Users build scripts on this text: the exit statuses must agree with RunLint, and the JSON keys
// with AppendFindingJson.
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
    "  shadowed-form (warning)      an object without a qualifying word whose main form an earlier\n"
    "                               object has in the same case: that word always finds the earlier one\n"
    "  prefix-is-lone-name (warning) an object's lone name (no qualifying word) is another object's\n"
    "                               prefix form in that case: before a main word it is read as the prefix\n"
    "  same-name (warning)          two objects with the same whole name (qualifying word and main\n"
    "                               word) in a case: a player cannot tell them apart\n"
    "  verb-in-two-commands (warning) a verb form that an earlier command holds too: the later command\n"
    "                               is tried only when the earlier does not recognise the phrase\n"
    "The dictionary is checked in the cases that the templates' object elements use.\n"
    "With several template files (commands), a message about a command begins with its name.\n"
    "\n"
    "Findings come in this order: the verb forms, the objects case by case, the templates.\n"
    "Text output: one line per finding, \"SEVERITY CODE: MESSAGE\", then a count of errors and\n"
    "warnings, the messages' control characters shown as \\xNN. --json: one JSON object per finding\n"
    "and line, with \"code\", \"severity\", \"message\" and, as they apply, \"command\" (the\n"
    "command's name), \"otherCommand\" (the earlier command with the verb form), \"verb\",\n"
    "\"template\", \"element\", \"object\", \"other\" (the object that holds the form first), \"case\",\n"
    "\"word\", and for unreachable-template \"phrase\" (the phrase tried), \"earlierTemplate\" and\n"
    "\"earlierElement\" (what took it, or where the analysis ended). Long texts are cut in messages.\n"
    "\n"
    "Exit status: 0 without findings, 1 with findings, 2 on a usage error or a file that cannot be read.";

// Filled while the command line is parsed and read only when the command runs.
struct TLintOptions {
    TVocabularyFiles Vocabulary;
    bool Json = false;
};

// Begins with a comma, so the object must already have a member. The test is for presence, not
// value: number 0 is written, as in ,"verb":0, and an absent one leaves no key at all.
void PutNumber(std::string& line, std::string_view key, const std::optional<std::size_t>& number) {
    if (number) {
        line += ",\"";
        line += key;
        line += "\":";
        line += std::to_string(*number);
    }
}

// The text is in Windows-1251. An empty text that is present is still written, as "".
void PutText(std::string& line, std::string_view key, const std::optional<std::string>& text) {
    if (text) {
        line += ",\"";
        line += key;
        line += "\":";
        AppendJsonString(line, *text);
    }
}

void PutCommand(std::string& line, std::string_view key, const std::optional<std::size_t>& command,
                const std::vector<TNamedCommand>& commands) {
    // The finding holds a position in commands, and the output gives the name found there; at()
    // throws if the position is out of range.
    if (command) {
        line += ",\"";
        line += key;
        line += "\":";
        // The name is UTF-8 already, unlike the finding's texts, so it takes the other function;
        // AppendJsonString would read its bytes as Windows-1251.
        AppendUtf8JsonString(line, commands.at(*command).Name);
    }
}

// One JSON object on one line, straight from the finding's Windows-1251 texts.
void AppendFindingJson(std::string& line, const TLintFinding& finding, const std::vector<TNamedCommand>& commands) {
    // Code and severity come first and are in every finding, so the optional members after them
    // can each begin with a comma. The literals hold the quotes around both names, which are put
    // in without escaping.
    line += R"({"code":")";
    line += LintCodeName(finding.Code);
    line += R"(","severity":")";
    line += LintSeverityName(SeverityOf(finding.Code));
    line += '"';
    PutCommand(line, "command", finding.Command, commands);
    PutCommand(line, "otherCommand", finding.OtherCommand, commands);
    PutNumber(line, "verb", finding.Verb);
    PutNumber(line, "template", finding.Template);
    PutNumber(line, "element", finding.Element);
    PutNumber(line, "object", finding.Object);
    PutNumber(line, "other", finding.Other);
    PutText(line, "case", finding.Case);
    PutText(line, "word", finding.Word);
    PutText(line, "phrase", finding.Phrase);
    PutNumber(line, "earlierTemplate", finding.EarlierTemplate);
    PutNumber(line, "earlierElement", finding.EarlierElement);
    line += R"(,"message":)";
    AppendJsonString(line, finding.Message);
    // The line end belongs to the format: one object per line lets a reader take the output line
    // by line.
    line += "}\n";
}

std::string Counted(std::size_t count, const char* one, const char* many) {
    // Only 1 takes the singular: "1 error", but "0 errors" and "2 errors".
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Prints each finding as it comes, through a buffer written out in large pieces.
class TFindingPrinter {
public:
    // Keeps references to commands and out, so both must outlive the printer.
    TFindingPrinter(bool json, const std::vector<TNamedCommand>& commands, std::ostream& out)
        : json_(json), commands_(commands), out_(out) {}

    void Print(const TLintFinding& finding) {
        // The severity follows from the code alone, so the counts, the text and the JSON agree on
        // it.
        const TLintSeverity severity = SeverityOf(finding.Code);
        (severity == TLintSeverity::Error ? errors_ : warnings_) += 1;
        if (json_) {
            AppendFindingJson(buffer_, finding, commands_);
        } else {
            buffer_ += LintSeverityName(severity);
            buffer_ += ' ';
            buffer_ += LintCodeName(finding.Code);
            buffer_ += ": ";
            AppendVisibleText(buffer_, finding.Message); // forms and constants may hold control characters
            buffer_ += '\n';
        }
        // Tested after a whole finding, so a piece ends at a line end and may be somewhat larger
        // than the limit.
        if (buffer_.size() >= kFlushBytes) {
            WriteOut();
        }
    }

    // Must be called once after the last finding: it writes what is still in the buffer, which the
    // destructor does not do.
    void Finish() {
        // The count is left out with --json, where a line that is not an object would break a
        // reader.
        if (!json_) {
            buffer_ += Counted(errors_, "error", "errors") + ", " + Counted(warnings_, "warning", "warnings") + "\n";
        }
        WriteOut();
    }

    // Warnings count as well as errors, so a single warning is enough for the exit status 1.
    [[nodiscard]] bool Any() const { return errors_ + warnings_ > 0; }

private:
    static constexpr std::size_t kFlushBytes = std::size_t{64} * 1024;

    void WriteOut() {
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        // Emptied even after a failed write; the failure stays in the stream's state, where
        // RunLint looks for it.
        buffer_.clear();
    }

    bool json_;
    const std::vector<TNamedCommand>& commands_;
    std::ostream& out_;
    std::string buffer_;
    std::size_t errors_ = 0;
    std::size_t warnings_ = 0;
};

int RunLint(const TLintOptions& options, const TStreams& streams) {
    std::vector<TNamedCommand> commands;
    TItemList items;
    // Everything is loaded before the printer exists, so a file that cannot be read leaves
    // standard output without a line of findings.
    try {
        LoadVocabulary(options.Vocabulary, commands, items);
    } catch (const TStorageError& error) {
        ReportError(streams.Err, error.what());
        return kExitFailure;
    }
    TFindingPrinter printer(options.Json, commands, streams.Out);
    // The callback refers to the local printer, so it must not be kept beyond this call.
    LintCommandSet(commands, items, [&printer](const TLintFinding& finding) { printer.Print(finding); });
    printer.Finish();
    // Flushed before the test, because an error such as a full disk may show only when the stream
    // passes on its own buffer.
    streams.Out.flush();
    if (!streams.Out) {
        ReportError(streams.Err, "cannot write to standard output");
        return kExitFailure;
    }
    // Reached only when the output went through, so 0 and 1 both mean a complete report.
    return printer.Any() ? kExitFindings : kExitOk;
}

} // namespace

TSubcommand AddLintCommand(CLI::App& app) {
    // Shared, because the parser writes into these options through references after this function
    // has returned, and the returned function reads them later still; a local object would be gone
    // by then.
    auto options = std::make_shared<TLintOptions>();
    CLI::App* lint = app.add_subcommand("lint", "Name the traps of a vocabulary: forms, constants, templates");
    AddVocabularyOptions(*lint, options->Vocabulary);
    lint->add_flag("--json", options->Json, "one JSON object per finding instead of text");
    lint->footer(kLintFooter);
    // The function holds its own copy of the pointer, which keeps the options alive as long as the
    // subcommand can be run.
    return {lint, [options](const TStreams& streams) { return RunLint(*options, streams); }};
}

} // namespace veltron::cli
