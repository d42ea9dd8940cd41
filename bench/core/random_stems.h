// The command-line benchmark's dictionary for the core's benchmarks: random stems, so that many
// objects share a form with an earlier one, as in a real dictionary.
#pragma once

#include "bench/support/bench_vocabulary.h"
#include "core/codepage.h"
#include "core/model.h"

#include <random>
#include <string>
#include <vector>

namespace veltron::bench {

// A stem of 3 to 9 letters drawn from 28: in a million objects each 3-letter stem comes about six
// times.
inline std::string RandomStem(std::mt19937& random) {
    static const std::string letters = Cp1251("абвгдежзиклмнопрстуфхцчшщэюя");
    std::string stem(3 + random() % 7, ' ');
    for (char& c : stem) {
        c = letters[random() % letters.size()];
    }
    return stem;
}

// A million objects with random stems, half of them with a qualifying word.
inline const std::vector<TItem>& RandomStemObjects() {
    static const std::vector<TItem> objects = [] {
        std::mt19937 random(20261222);
        std::vector<TItem> items(1'000'000);
        for (TItem& item : items) {
            const std::string prefixStem = random() % 2 == 0 ? RandomStem(random) : std::string();
            item = NounObject(prefixStem, RandomStem(random));
        }
        return items;
    }();
    return objects;
}

} // namespace veltron::bench
