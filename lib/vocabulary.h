// The loaded vocabulary that the C++ and the C interface share: never changed after loading.
#pragma once

#include "core/model.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace veltron::detail {

struct TVocabulary {
    std::string CommandName; // the template file's name without its folders and ".tem"
    TCommand Command;
    TItemList Items;
};

// Loads both files and prepares every look-up that the templates need. Throws TLoadError.
std::shared_ptr<const TVocabulary> LoadVocabulary(const std::string& templatesPath,
                                                  const std::optional<std::string>& dictionaryPath);

// The phrase in Windows-1251, or none with the reason in problem.
std::optional<std::string> PhraseBytes(std::string_view utf8, std::string& problem);
// The same into bytes (replaced); false with the reason in problem.
bool PhraseBytes(std::string_view utf8, std::string& bytes, std::string& problem);

} // namespace veltron::detail
