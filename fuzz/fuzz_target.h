// The body every libFuzzer target shares: the input run through one check, and the process ended
// with the check's message when it finds something wrong, so that libFuzzer keeps the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace veltron::fuzz {

inline int RunCheck(std::string (*check)(std::string_view), const std::uint8_t* data, std::size_t size) {
    const std::string failure = check(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        std::abort();
    }
    return 0;
}

} // namespace veltron::fuzz
