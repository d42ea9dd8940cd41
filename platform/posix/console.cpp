#include "platform/console.h"

namespace veltron {

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    return {argv + 1, argv + argc};
}

TStandardStreamsAsUtf8::TStandardStreamsAsUtf8() = default;
TStandardStreamsAsUtf8::~TStandardStreamsAsUtf8() = default;

} // namespace veltron
