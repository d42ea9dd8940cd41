// The benchmarks' game of 30 commands over a generated dictionary.
#pragma once

#include "bench/support/bench_vocabulary.h"
#include "core/codepage.h"
#include "core/model.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace veltron::bench {

// A game's commands: command k has the verb forms «гл<k>» and «гла<k>» and 2 to 5 templates made of
// object elements in the accusative (ВП) and instrumental (ТП) and constants. Every command's phrases
// are recognised by its template of one ВП object, after up to two that fail on their constants;
// the templates after it hold ТП elements. The first command has five templates, so that it alone
// needs the same look-ups as the whole set.
inline constexpr std::size_t kCommands = 30;

inline std::string CommandVerbUtf8(std::size_t command) {
    return "гл" + SyllablesUtf8(command);
}

inline TCommand GameCommand(std::size_t command) {
    const std::vector<std::string>& codes = CaseCodes();
    const TElement accusative{kObjectElement, codes[3]};
    const TElement instrumental{kObjectElement, codes[4]};
    const auto constant = [](const char* word) { return TElement{kConstantElement, Cp1251(word)}; };
    const std::vector<std::vector<TElement>> failing = {{accusative, constant("ключом")},
                                                        {accusative, constant("на"), accusative}};
    const std::vector<std::vector<TElement>> after = {{accusative, instrumental}, {instrumental}};
    const std::size_t templates = command == 0 ? 5 : 2 + command % 4;
    TCommand result;
    result.Verbs = {Cp1251(CommandVerbUtf8(command)), Cp1251("гла" + SyllablesUtf8(command))};
    std::vector<std::vector<TElement>> shapes(
        failing.begin(), failing.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(templates - 1, 2)));
    shapes.push_back({accusative});
    for (std::size_t t = 0; shapes.size() < templates; ++t) {
        shapes.push_back(after[t]);
    }
    for (std::vector<TElement>& elements : shapes) {
        TTemplate shape;
        shape.Elements = std::move(elements);
        result.Templates.push_back(std::move(shape));
    }
    return result;
}

} // namespace veltron::bench
