// libFuzzer target: any byte string read as a dictionary file.
#include "fuzz/fuzz_checks.h"
#include "fuzz/fuzz_target.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return veltron::fuzz::RunCheck(veltron::fuzz::CheckDictionaryFileImage, data, size);
}
