// Conversion of command-line and JSON text (UTF-8) to model text (Windows-1251), with a reason
// that a message can show when the text does not fit.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veltron::cli {

struct TConvertedText {
    std::optional<std::string> Bytes; // the Windows-1251 text; empty when it cannot be converted
    std::string Problem;              // why not, e.g. `the character U+4E2D "中" is outside ...`
};

TConvertedText ToCp1251(std::string_view utf8);

// The text for a message: unchanged when it is valid UTF-8, otherwise with every byte that breaks
// the encoding written as \xNN.
std::string PrintableUtf8(std::string_view bytes);

} // namespace veltron::cli
