// Text at the program's UTF-8 edges (arguments, input lines, JSON, suites): UTF-8 converted to model
// text (Windows-1251) with a reason when it does not fit, and text shown on a terminal with its
// control characters made visible, so that a phrase or a file cannot drive the terminal.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veltron {

struct TConvertedText {
    std::optional<std::string> Bytes; // the Windows-1251 text; empty when it cannot be converted
    std::string Problem;              // why not, e.g. `the character U+4E2D "中" is outside ...`
};

TConvertedText ConvertUtf8ToCp1251(std::string_view utf8);

// Appends model text (Windows-1251) in UTF-8 for a terminal: the control characters 00-1F, DEL
// and the code page's undefined 98 hex as \xNN, everything else as its character.
void AppendVisibleText(std::string& out, std::string_view cp1251);

// A UTF-8 text for a message: the control characters as \xNN (C1 controls as \u0080 ...), every
// byte that breaks the encoding as \xNN; a line break stays one when keepLineBreaks is set.
std::string PrintableUtf8(std::string_view bytes, bool keepLineBreaks = false);

// A text for a message: at most a few dozen characters of it (cut at a character boundary), with
// the length of the whole when it was cut.
std::string CutForMessage(std::string_view text);

} // namespace veltron
