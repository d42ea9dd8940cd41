// Shared helpers of the library tests: the example vocabulary, a scratch folder, and what
// veltron-cli prints for the same files, run in-process.
#pragma once

#include "tests/cli/cli_test_support.h"

#include <filesystem>
#include <string>
#include <vector>

namespace veltron::lib::test {

using cli::test::RunArgs;
using cli::test::TScratchTest;

inline const std::filesystem::path kExamples = VELTRON_EXAMPLES_DIR;
inline const std::string kTemplates = (kExamples / "veltron.tem").string();
inline const std::string kDictionary = (kExamples / "veltron.dic").string();

// The report lines that `veltron-cli check` prints for the phrase checked alone.
inline std::vector<std::string> CliReport(const std::string& phrase) {
    const cli::test::TRun run = RunArgs({"check", "--templates", kTemplates, "--dictionary", kDictionary, phrase});
    std::vector<std::string> lines = cli::test::Lines(run.Out);
    if (!lines.empty()) {
        lines.erase(lines.begin()); // the ### header
    }
    return lines;
}

// The JSON line that `veltron-cli check --json` prints for the phrase checked alone.
inline std::string CliJson(const std::string& phrase) {
    return RunArgs({"check", "--json", "--templates", kTemplates, "--dictionary", kDictionary, phrase}).Out;
}

// The message that veltron-cli gives for files it cannot load, without its program name.
inline std::string CliLoadError(const std::string& templates, const std::string& dictionary) {
    const std::string err = RunArgs({"check", "--templates", templates, "--dictionary", dictionary, "взять книгу"}).Err;
    const std::string prefix = "veltron-cli: ";
    if (!err.starts_with(prefix) || !err.ends_with("\n")) {
        return "unexpected: " + err;
    }
    return err.substr(prefix.size(), err.size() - prefix.size() - 1);
}

} // namespace veltron::lib::test
