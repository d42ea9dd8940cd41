// libFuzzer target: any byte string read as JSON text.
#include "fuzz/fuzz_target.h"
#include "fuzz/fuzz_text_checks.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return veltron::fuzz::RunCheck(veltron::fuzz::CheckJsonText, data, size);
}
