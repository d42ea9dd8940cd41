// Helpers shared by the core tests: Windows-1251 texts written in UTF-8, objects, and a recorded analysis.
#pragma once

#include "core/analysis.h"
#include "core/codepage.h"
#include "core/model.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace veltron::test {

// A Windows-1251 text from a UTF-8 literal.
inline std::string W(std::string_view utf8) {
    return Cp1251(utf8);
}

using TEndings = std::array<std::string_view, kCaseCount>;

inline constexpr TEndings kNoEndings = {"", "", "", "", "", ""};

// An object from UTF-8 texts: prefix stem and endings, main stem and endings.
inline TItem MakeItem(std::string_view prefixStem, const TEndings& prefixEndings, std::string_view mainStem,
                      const TEndings& mainEndings) {
    TItem item{};
    item[kPrefixStemSlot] = W(prefixStem);
    item[kMainStemSlot] = W(mainStem);
    for (std::size_t k = 0; k < kCaseCount; ++k) {
        item[kPrefixStemSlot + 1 + k] = W(prefixEndings[k]);
        item[kMainStemSlot + 1 + k] = W(mainEndings[k]);
    }
    return item;
}

// An object without a qualifying word.
inline TItem MakeItem(std::string_view mainStem, const TEndings& mainEndings) {
    return MakeItem("", kNoEndings, mainStem, mainEndings);
}

// The endings of «ключ» and «сундук».
inline constexpr TEndings kKeyEndings = {"", "а", "у", "", "ом", "е"};
inline constexpr TEndings kOldEndings = {"ый", "ого", "ому", "ый", "ым", "ом"};

inline TElement Object(std::string_view caseCode) {
    return {kObjectElement, W(caseCode)};
}

inline TElement Constant(std::string_view word) {
    return {kConstantElement, W(word)};
}

inline TTemplate MakeTemplate(std::vector<TElement> elements) {
    TTemplate result;
    result.Elements = std::move(elements);
    return result;
}

// The model of the worked example: verbs «открыть», «отопри»; object 0 «ключ», object 1 «старый
// сундук»; template 0 «ВП» + «ключом», template 1 «ВП».
struct TExampleModel {
    TCommand Command;
    TItemList Items;

    TExampleModel() {
        Command.Verbs = {W("открыть"), W("отопри")};
        Items.Add(MakeItem("ключ", kKeyEndings));
        Items.Add(MakeItem("стар", kOldEndings, "сундук", kKeyEndings));
        Command.Templates.push_back(MakeTemplate({Object("ВП"), Constant("ключом")}));
        Command.Templates.push_back(MakeTemplate({Object("ВП")}));
    }
};

// One analysis as recorded from its sink. Lines are kept as the raw Windows-1251 bytes and, for
// readable comparisons, in UTF-8; the conversion is one-to-one, so equal UTF-8 means equal bytes.
struct TRun {
    TOutcome Outcome{};
    std::vector<std::string> Raw;
    std::vector<std::string> Lines;
};

inline TRun Analyse(std::string_view utf8Phrase, TCommand& command, const TItemList& items) {
    TRun run;
    run.Outcome = AnalysePhrase(W(utf8Phrase), command, items, [&run](const std::string& line) {
        run.Raw.push_back(line);
        run.Lines.push_back(Cp1251ToUtf8(line));
    });
    return run;
}

// The five lines that end a report which reached a verdict, or found no templates.
inline std::vector<std::string> FooterLines() {
    return {"", std::string(50, '='), "Программа \"Вельтрон\"", "Распознаватель командных фраз на русском языке",
            "Проект «Вельтрон»"};
}

} // namespace veltron::test
