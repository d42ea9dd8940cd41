// The million-object vocabulary of the library's benchmarks: the worked example's templates
// (ВП «ключом»; ВП) and a dictionary of a million objects, as files made once per process.
#pragma once

#include "bench/support/bench_vocabulary.h"
#include "core/codepage.h"
#include "core/model.h"
#include "storage/dictionary_file.h"
#include "storage/template_file.h"

#include <string>
#include <vector>

namespace veltron::bench {

inline constexpr std::size_t kObjects = 1'000'000;

// A million objects and the worked example's templates (ВП «ключом»; ВП), as files.
struct TBigVocabulary {
    TScratchFolder Folder{"veltron-bench-library"};
    std::string Templates;
    std::string Dictionary;

    TBigVocabulary() {
        Templates = Folder.File("big.tem");
        Dictionary = Folder.File("big.dic");
        SaveTemplateFile(ExampleCommand({Cp1251("открыть"), Cp1251("взять")}), Templates);
        std::vector<TItem> items;
        items.reserve(kObjects);
        for (std::size_t i = 0; i < kObjects; ++i) {
            items.push_back(FillerObject(i));
        }
        TItemList list;
        list.Assign(items);
        SaveDictionaryFile(list, Dictionary);
    }
};

inline const TBigVocabulary& BigFiles() {
    static const TBigVocabulary files;
    return files;
}

} // namespace veltron::bench
