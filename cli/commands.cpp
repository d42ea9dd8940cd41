#include "commands.h"

#include "codepage.h"
#include "cp1251_text.h"
#include "dictionary_file.h"
#include "json_model.h"
#include "json_reader.h"
#include "result_json.h"
#include "storage_error.h"
#include "template_file.h"

#include <istream>
#include <ostream>
#include <utility>
#include <vector>

namespace veltron::cli {
namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

void ReportError(std::ostream& err, std::string_view message) {
    err << "veltron-cli: " << message << '\n';
}

// The end of every command: output that could not be written is a failure, not a success.
int Finish(int status, const TStreams& streams) {
    streams.Out.flush();
    if (!streams.Out) {
        ReportError(streams.Err, "cannot write to standard output");
        return kExitFailure;
    }
    return status;
}

// Analyses phrases one after another against one model, as the window does for checks in a row,
// and prints each report as soon as it is complete.
class TPhraseChecker {
public:
    TPhraseChecker(TCommand& command, const TItemList& items, bool json, const TStreams& streams)
        : command_(command), items_(items), json_(json), streams_(streams) {}

    // label names the phrase in a message: "phrase 2", "line 7".
    void Check(std::string_view utf8Phrase, const std::string& label) {
        const TConvertedText phrase = ToCp1251(utf8Phrase);
        if (!phrase.Bytes) {
            ReportError(streams_.Err,
                        label + " (\"" + PrintableUtf8(utf8Phrase) + "\"): " + phrase.Problem + "; not analysed");
            anyRejected_ = true;
            return;
        }
        std::vector<std::string> lines;
        TMatch match;
        const TOutcome outcome = AnalysePhrase(
            *phrase.Bytes, command_, items_, CaseCodes(), [&lines](const std::string& line) { lines.push_back(line); },
            match);
        anyNotRecognised_ = anyNotRecognised_ || outcome != TOutcome::Recognised;
        if (json_) {
            PrintJson(utf8Phrase, outcome, match, lines);
        } else {
            PrintText(utf8Phrase, lines);
        }
        streams_.Out.flush();
    }

    [[nodiscard]] int ExitStatus() const {
        if (anyRejected_) {
            return kExitFailure;
        }
        return anyNotRecognised_ ? kExitNotRecognised : kExitOk;
    }

private:
    // A header line before every report and an empty line between reports; the report lines
    // themselves stand exactly as in the report pane.
    void PrintText(std::string_view phrase, const std::vector<std::string>& lines) {
        if (reportsPrinted_++ > 0) {
            streams_.Out << '\n';
        }
        streams_.Out << "### \"" << phrase << "\"\n";
        for (const auto& line : lines) {
            streams_.Out << Cp1251ToUtf8(line) << '\n';
        }
    }

    void PrintJson(std::string_view phrase, TOutcome outcome, const TMatch& match,
                   const std::vector<std::string>& lines) {
        TJson report = TJson::array();
        for (const auto& line : lines) {
            report.push_back(Cp1251ToUtf8(line));
        }
        TJson record = TJson::object();
        record["phrase"] = std::string(phrase);
        record["outcome"] = std::string(OutcomeName(outcome));
        record["parameters"] = command_.Parameters;
        record["template"] = match.Template ? TJson(*match.Template) : TJson(nullptr);
        record["objects"] = match.Objects;
        record["report"] = std::move(report);
        streams_.Out << record.dump(-1, ' ', false, TJson::error_handler_t::strict) << '\n';
        ++reportsPrinted_;
    }

    TCommand& command_;
    const TItemList& items_;
    bool json_;
    const TStreams& streams_;
    std::size_t reportsPrinted_ = 0;
    bool anyNotRecognised_ = false;
    bool anyRejected_ = false;
};

// Lines of the input stream, each without its line end (LF, or CR LF); a byte order mark at the
// very start is not part of the first phrase.
bool CheckInputLines(TPhraseChecker& checker, std::istream& in) {
    std::string line;
    for (std::size_t number = 1; std::getline(in, line); ++number) {
        if (number == 1 && line.starts_with(kUtf8ByteOrderMark)) {
            line.erase(0, kUtf8ByteOrderMark.size());
        }
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        checker.Check(line, "line " + std::to_string(number));
    }
    return !in.bad();
}

void ImportInto(const TImportOptions& options, TJsonInput& input) {
    if (options.Kind == TFileKind::Templates) {
        TTemplateFileContent content = ReadTemplatesJson(input);
        TCommand command;
        command.Verbs = std::move(content.Verbs);
        command.Templates = std::move(content.Templates);
        SaveTemplateFile(command, options.OutputPath);
    } else {
        SaveDictionaryFile(ReadDictionaryJson(input), options.OutputPath);
    }
}

void Export(const TExportOptions& options, std::ostream& out) {
    if (options.Kind == TFileKind::Templates) {
        TCommand command;
        LoadTemplateFile(command, options.Path);
        WriteTemplatesJson(out, command.Verbs, command.Templates);
    } else {
        TItemList items;
        LoadDictionaryFile(items, options.Path);
        WriteDictionaryJson(out, items);
    }
}

} // namespace

int RunCheck(const TCheckOptions& options, const TStreams& streams) {
    TCommand command;
    TItemList items;
    try {
        LoadTemplateFile(command, options.TemplatesPath);
        if (options.DictionaryPath) {
            LoadDictionaryFile(items, *options.DictionaryPath);
        }
    } catch (const TStorageError& error) {
        ReportError(streams.Err, error.what());
        return kExitFailure;
    }

    TPhraseChecker checker(command, items, options.Json, streams);
    if (!options.Phrases.empty()) {
        for (std::size_t i = 0; i < options.Phrases.size(); ++i) {
            checker.Check(options.Phrases[i], "phrase " + std::to_string(i + 1));
        }
    } else if (!CheckInputLines(checker, streams.In)) {
        ReportError(streams.Err, "cannot read standard input");
        return Finish(kExitFailure, streams);
    }
    return Finish(checker.ExitStatus(), streams);
}

int RunExport(const TExportOptions& options, const TStreams& streams) {
    try {
        Export(options, streams.Out);
    } catch (const TStorageError& error) {
        ReportError(streams.Err, error.what());
        return kExitFailure;
    }
    return Finish(kExitOk, streams);
}

int RunImport(const TImportOptions& options, const TStreams& streams) {
    const bool fromInput = options.JsonPath == "-";
    const std::string source = fromInput ? std::string("standard input") : options.JsonPath;
    try {
        TJsonInput input = fromInput ? TJsonInput::FromStream(streams.In) : TJsonInput::FromFile(options.JsonPath);
        ImportInto(options, input);
    } catch (const TJsonModelError& error) {
        ReportError(streams.Err, source + ": " + error.what() + "; nothing was written");
        return kExitFailure;
    } catch (const TStorageError& error) {
        ReportError(streams.Err, error.what());
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace veltron::cli
