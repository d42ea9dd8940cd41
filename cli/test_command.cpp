/*
 * Registers the test subcommand and carries out its run. Argument parsing fills an options object
 * that the returned callback shares; RunTest then loads the vocabulary, has the suite checked in
 * one pass and runs its cases in a second. Each case's actual result is put in the form of a suite
 * case, so that one comparison decides the verdict and the same object can go into the rewritten
 * suite. Failures are printed as they occur, while the counts decide the closing line, the exit
 * status and whether the file is replaced.
 */
#include "cli/test_command.h"

#include "cli/commands.h"
#include "core/command_set.h"
#include "jsonio/json_error.h"
#include "jsonio/utf8_text.h"
#include "storage/file_io.h"
#include "storage/storage_error.h"
#include "suite/suite.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <ostream>

namespace veltron::cli {
namespace {

// Kept apart from kExitFailure, which RunTest returns when the run itself could not be completed.
constexpr int kExitSomeFailed = 1;

constexpr const char* kTestFooter =
    "SUITE is a JSON file (UTF-8) of phrases and what each should give:\n"
    "  {\"cases\": [{\"phrase\": \"взять книгу со стола\", \"outcome\": \"recognised\", \"template\": 2,\n"
    "              \"objects\": [3, 4]}, ...]}\n"
    "outcome is required: one of the outcomes that check --json names. template (the number of the\n"
    "template that consumed the phrase, or null for none), objects (that template's object numbers\n"
    "in element order), command (the name of the command that stood, or null) and verb (its verb form\n"
    "that the phrase began with, or null) are checked when present. Each phrase is analysed on its\n"
    "own, against every template file given (one command each), as check analyses it.\n"
    "\n"
    "For each case that fails: the phrase, what was expected, what came, and the report's last lines,\n"
    "their control characters shown as \\xNN. The suite is read as a stream, not held whole.\n"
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

struct TTestOptions {
    std::string SuitePath;
    TVocabularyFiles Vocabulary;
    bool Update = false;
};

// The phrase and the report lines reach a terminal with their control characters made visible, as
// check shows them.
void PrintFailure(std::size_t index, const TSuiteCase& expected, const TSuiteCase& came, const TCaseRun& run,
                  std::string& out) {
    // The index counts from zero: a failure in the third case is shown as cases[2].
    out += "FAIL cases[" + std::to_string(index) + "] \"";
    AppendVisibleText(out, expected.PhraseBytes);
    out +=
        "\"\n  expected: " + ResultText(expected) + "\n  came:     " + ResultText(came) + "\n  report, last lines:\n";
    for (const auto& line : LastReportLines(run)) {
        out += "    ";
        AppendVisibleText(out, line);
        out += '\n';
    }
}

// The suite is read twice: once to refuse it, as a whole, before anything is printed; then case by
// case as the cases are run. Only --update keeps the cases (as the lines of the new suite).
int RunTest(const TTestOptions& options, const TStreams& streams) {
    auto fail = [&streams](const std::string& message) {
        ReportError(streams.Err, message);
        return kExitFailure;
    };
    std::vector<TNamedCommand> commands;
    TItemList items;
    std::size_t total = 0;
    std::size_t failed = 0;
    TSuiteRewrite updated;
    std::string printed;
    // Runs only in the second pass, when the vocabulary captured by reference has been loaded.
    auto runCase = [&](TSuiteCase&& suiteCase) {
        const TCaseRun run = RunCase(suiteCase, commands, items);
        const TSuiteCase now = AsItCame(suiteCase, run, commands);
        if (!SameResult(suiteCase, now)) {
            ++failed;
            PrintFailure(total, suiteCase, now, run, printed);
            streams.Out << printed;
            printed.clear();
        }
        // Passing cases are added too, because the new text replaces the whole suite and not just
        // its changed cases.
        if (options.Update) {
            updated.Add(now);
        }
        // Counted last, since PrintFailure takes the total so far as the index of the current
        // case.
        ++total;
    };
    try {
        LoadVocabulary(options.Vocabulary, commands, items);
        // The empty callback makes this the checking pass: an exception here leaves before any
        // case has run or printed.
        ReadSuite(options.SuitePath, {});
        items.PrepareLookups(CaseIndexesLookedUp(commands));
        ReadSuite(options.SuitePath, runCase);
    } catch (const TJsonModelError& error) {
        // Failures of earlier cases may still be buffered; flushing puts them out before the error
        // message.
        streams.Out.flush();
        return fail(options.SuitePath + ": " + error.what());
    } catch (const TStorageError& error) {
        streams.Out.flush();
        return fail(error.what());
    }
    streams.Out << total - failed << " passed, " << failed << " failed\n";
    int status = failed == 0 ? kExitOk : kExitSomeFailed;
    // The failed count is also the number of changed cases. With 2 of 5 failing, the suite is
    // replaced, "2 cases" is reported and the status becomes kExitOk; with none failing, the file
    // is left alone.
    if (options.Update && failed > 0) {
        try {
            ReplaceFile(options.SuitePath, updated.Finish());
        } catch (const TStorageError& error) {
            streams.Out.flush();
            return fail(error.what());
        }
        streams.Out << "updated " << options.SuitePath << ": " << failed << (failed == 1 ? " case" : " cases")
                    << " now as they came\n";
        status = kExitOk;
    }
    // Buffered output may fail only when flushed, so the stream is tested afterwards. A failed
    // write overrides the status, even if the suite has already been replaced.
    streams.Out.flush();
    if (!streams.Out) {
        return fail("cannot write to standard output");
    }
    return status;
}

} // namespace

// The parser writes into the options through references kept from here, and the callback reads
// them later; the shared pointer it captures keeps them alive after this function returns.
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
