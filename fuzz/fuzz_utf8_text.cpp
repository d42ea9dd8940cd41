// libFuzzer target: any byte string converted between UTF-8 and Windows-1251.
#include "fuzz/fuzz_text_checks.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// Passes each input to CheckUtf8Text and turns a non-empty answer into a crash, which libFuzzer
// reports as a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string failure =
        veltron::fuzz::CheckUtf8Text(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!failure.empty()) {
        // Printed before the abort, as nothing after it runs; stderr is unbuffered, so the message
        // isn't lost.
        std::fprintf(stderr, "%s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
