// Shared helpers of the veltron-cli tests: a scratch folder, whole-file reads and writes, and the
// commands run in-process with captured streams.
#pragma once

#include "cli/cli_app.h"
#include "cli/commands.h"
#include "core/codepage.h"
#include "tests/support/scratch_folder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace veltron::cli::test {

// Paths in UTF-8, as the program takes them.
inline std::string ReadBytes(const std::string& path) {
    std::ifstream file(::veltron::test::FromUtf8(path), std::ios::binary);
    EXPECT_TRUE(file.good()) << "cannot read " << path;
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, std::string_view bytes) {
    std::ofstream file(::veltron::test::FromUtf8(path), std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(file.good()) << "cannot write " << path;
}

// What one command printed and returned.
struct TRun {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// Runs the command line in-process, as the program would with these arguments and this input.
inline TRun RunArgs(const std::vector<std::string>& args, const std::string& input = {}) {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    TRun run;
    run.Status = RunCli(args, {in, out, err});
    run.Out = out.str();
    run.Err = err.str();
    return run;
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// A scratch folder of its own for every test, removed afterwards.
class TScratchTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name) {
            if (c == '/') {
                c = '_';
            }
        }
        dir_ = std::filesystem::temp_directory_path() / ("veltron-cli-test-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Names and paths in UTF-8, as the program takes them (a plain std::string would be the ANSI
    // code page on Windows).
    [[nodiscard]] std::string PathOf(const std::string& name) const {
        return ::veltron::test::Utf8(dir_ / ::veltron::test::FromUtf8(name));
    }
    std::string Write(const std::string& name, std::string_view bytes) const {
        WriteBytes(PathOf(name), bytes);
        return PathOf(name);
    }

private:
    std::filesystem::path dir_;
};

// The sample vocabulary of the analysis: «открыть старый сундук», «взять книгу со стола».
// Objects: 0 ключ, 1 старый сундук, 2 книга, 3 стол. Templates: 0 ВП «ключом»; 1 ВП; 2 ВП «со» РП.
inline std::string SampleTemplateBytes() {
    std::string bytes = Cp1251("открыть\r\nотопри\r\nвзять\r\n");
    bytes += '\0';
    bytes += '\3';
    bytes += std::string("\2\0", 2) + Cp1251("ВП") + '\0' + '\1' + Cp1251("ключом") + std::string("\0\0\0", 3);
    bytes += std::string("\1\0", 2) + Cp1251("ВП") + std::string("\0\0\0", 3);
    bytes += std::string("\3\0", 2) + Cp1251("ВП") + '\0' + '\1' + Cp1251("со") + '\0' + '\0' + Cp1251("РП") +
             std::string("\0\0\0", 3);
    return bytes;
}

inline std::string DictionaryRecord(const std::vector<std::string>& utf8Texts) {
    std::string bytes;
    for (const auto& text : utf8Texts) {
        bytes += Cp1251(text);
        bytes += '\0';
    }
    return bytes;
}

inline std::string SampleDictionaryBytes() {
    return DictionaryRecord({"", "", "", "", "", "", "", "ключ", "", "а", "у", "", "ом", "е"}) +
           DictionaryRecord({"стар", "ый", "ого", "ому", "ый", "ым", "ом", "сундук", "", "а", "у", "", "ом", "е"}) +
           DictionaryRecord({"", "", "", "", "", "", "", "книг", "а", "и", "е", "у", "ой", "е"}) +
           DictionaryRecord({"", "", "", "", "", "", "", "стол", "", "а", "у", "", "ом", "е"});
}

} // namespace veltron::cli::test
