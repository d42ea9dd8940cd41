// Shared helpers of the library tests: the example vocabulary, a scratch folder, and what
// veltron-cli prints for the same files, run in-process.
#pragma once

#include "storage/dictionary_file.h"
#include "storage/error_text.h"
#include "storage/storage_error.h"
#include "storage/template_file.h"
#include "tests/cli/cli_test_support.h"

#include <filesystem>
#include <string>
#include <vector>

namespace veltron::lib::test {

using cli::test::RunArgs;
using cli::test::TScratchTest;

inline const std::filesystem::path kExamples = VELTRON_EXAMPLES_DIR;
inline const std::string kTemplates = (kExamples / "../tests/support/veltron.tem").string();
inline const std::string kDictionary = (kExamples / "veltron.dic").string();

// The report lines that `veltron-cli check` prints for the phrase checked alone (without the line of
// near forms that follows a report).
inline std::vector<std::string> CliReport(const std::string& phrase) {
    const cli::test::TRun run = RunArgs({"check", "--templates", kTemplates, "--dictionary", kDictionary, phrase});
    std::vector<std::string> lines = cli::test::Lines(run.Out);
    if (!lines.empty()) {
        lines.erase(lines.begin()); // the ### header
    }
    if (!lines.empty() && lines.back().starts_with("Возможно, имелось в виду: ")) {
        lines.pop_back(); // the near forms, after the report
    }
    return lines;
}

// The JSON line that `veltron-cli check --json` prints for the phrase checked alone.
inline std::string CliJson(const std::string& phrase) {
    return RunArgs({"check", "--json", "--templates", kTemplates, "--dictionary", kDictionary, phrase}).Out;
}

// The message that the windows show for files they cannot load.
inline std::string WindowLoadError(const std::string& templates, const std::string& dictionary) {
    try {
        TCommand command;
        LoadTemplateFile(command, templates);
        TItemList items;
        LoadDictionaryFile(items, dictionary);
    } catch (const TStorageError& error) {
        return FileErrorText(error);
    }
    return "loaded";
}

} // namespace veltron::lib::test
