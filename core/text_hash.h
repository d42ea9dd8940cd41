// The one keyed hash of texts, for every table keyed by texts that come from files: the hash of
// the dictionary's look-up tables under this process's random key, so that nobody can choose texts
// that all hash alike without seeing the process from inside. ё hashes as е.
#pragma once

#include <cstddef>
#include <string_view>

namespace veltron {

struct TKeyedTextHash {
    [[nodiscard]] std::size_t operator()(std::string_view text) const noexcept;
};

} // namespace veltron
