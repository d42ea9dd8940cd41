// The benchmarks' generated vocabulary: distinct, word-like objects whose stems spell their number
// in Cyrillic syllables, the worked example's templates and a scratch folder for files.
#pragma once

#include "core/codepage.h"
#include "core/model.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace veltron::bench {

// A stem of Cyrillic syllables (UTF-8) that spells `number`, so that every number has its own.
inline std::string SyllablesUtf8(std::size_t number) {
    static const std::array<std::string_view, 16> kSyllables = {"ба", "ве", "го", "ду", "жи", "зо", "ки", "ло",
                                                                "ме", "но", "пу", "ра", "си", "ту", "фе", "ха"};
    std::string stem;
    do {
        stem += kSyllables[number % kSyllables.size()];
        number /= kSyllables.size();
    } while (number != 0);
    return stem;
}

// The same stem in Windows-1251, as the model holds it.
inline std::string Syllables(std::size_t number) {
    return Cp1251(SyllablesUtf8(number));
}

// An object with noun endings on the main stem and, when there is a qualifying stem, adjective
// endings on it.
inline TItem NounObject(std::string_view prefixStem, std::string_view mainStem) {
    static const std::array<std::string, kCaseCount> kNoun = {"", Cp1251("а"),  Cp1251("у"),
                                                              "", Cp1251("ом"), Cp1251("е")};
    static const std::array<std::string, kCaseCount> kAdjective = {Cp1251("ый"), Cp1251("ого"), Cp1251("ому"),
                                                                   Cp1251("ый"), Cp1251("ым"),  Cp1251("ом")};
    TItem item{};
    item[kMainStemSlot] = mainStem;
    if (!prefixStem.empty()) {
        item[kPrefixStemSlot] = prefixStem;
    }
    for (std::size_t k = 0; k < kCaseCount; ++k) {
        item[kMainStemSlot + 1 + k] = kNoun[k];
        if (!prefixStem.empty()) {
            item[kPrefixStemSlot + 1 + k] = kAdjective[k];
        }
    }
    return item;
}

// Object `number` of a big dictionary: «пред» + its syllables; every third has the qualifying
// word «кр» + the syllables of number / 3.
inline TItem FillerObject(std::size_t number) {
    return NounObject(number % 3 == 0 ? Cp1251("кр") + Syllables(number / 3) : std::string(),
                      Cp1251("пред") + Syllables(number));
}

// The worked example's templates with the given verbs: ВП «ключом», then ВП alone.
inline TCommand ExampleCommand(std::vector<std::string> verbs) {
    const std::vector<std::string>& codes = CaseCodes();
    TCommand command;
    command.Verbs = std::move(verbs);
    TTemplate first;
    first.Elements = {{kObjectElement, codes[3]}, {kConstantElement, Cp1251("ключом")}};
    TTemplate second;
    second.Elements = {{kObjectElement, codes[3]}};
    command.Templates = {first, second};
    return command;
}

// A folder of its own in the temporary directory (named by `name` and the process), removed with
// everything in it when the object goes.
class TScratchFolder {
public:
    explicit TScratchFolder(std::string_view name)
        : path_(std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_);
    }
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;
    TScratchFolder(TScratchFolder&&) = delete;
    TScratchFolder& operator=(TScratchFolder&&) = delete;
    ~TScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    // The path of `file` inside the folder.
    std::string File(std::string_view file) const { return (path_ / file).string(); }

private:
    std::filesystem::path path_;
};

} // namespace veltron::bench
