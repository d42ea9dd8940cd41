// libFuzzer target: any byte string split into a template file, a dictionary file and phrases, recognised through the
// library.
#include "fuzz/fuzz_target.h"
#include "fuzz/fuzz_text_checks.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return veltron::fuzz::RunCheck(veltron::fuzz::CheckRecognition, data, size);
}
