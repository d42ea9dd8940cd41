// Replays every file of the fuzz seed corpus through the checks that the fuzz targets run.
#include "fuzz/fuzz_checks.h"
#include "fuzz/fuzz_text_checks.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> CorpusFiles(const char* kind) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(VELTRON_FUZZ_CORPUS) / kind)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    return files;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

template <typename Check> void ReplayCorpus(const char* kind, Check check) {
    const std::vector<fs::path> files = CorpusFiles(kind);
    ASSERT_FALSE(files.empty()) << "no seed files in corpus/" << kind;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        std::string failure;
        EXPECT_NO_THROW(failure = check(ReadFile(file)));
        EXPECT_EQ(failure, "");
    }
}

TEST(FuzzCorpus, TemplateFilesPassTheFuzzChecks) {
    ReplayCorpus("templates", veltron::fuzz::CheckTemplateFileImage);
}

TEST(FuzzCorpus, DictionaryFilesPassTheFuzzChecks) {
    ReplayCorpus("dictionary", veltron::fuzz::CheckDictionaryFileImage);
}

TEST(FuzzCorpus, JsonTextsPassTheFuzzChecks) {
    ReplayCorpus("json", veltron::fuzz::CheckJsonText);
}

TEST(FuzzCorpus, Utf8TextsPassTheFuzzChecks) {
    ReplayCorpus("utf8", veltron::fuzz::CheckUtf8Text);
}

TEST(FuzzCorpus, RecognitionsPassTheFuzzChecks) {
    ReplayCorpus("recognition", veltron::fuzz::CheckRecognition);
}

} // namespace
