// The JSON results of the C interface.
#pragma once

#include "lib/vocabulary.h"

#include <optional>
#include <string>
#include <string_view>

namespace veltron::lib {

// The object that veltron-cli check --json prints for this phrase checked alone, or the error
// object when the phrase is refused. flags: VELTRON_WITH_REPORT (without it the report is left
// empty, which is much cheaper) and VELTRON_LENIENT (the phrase read as check --lenient reads it);
// only the objects of the scope exist for the phrase, as with check --scope.
std::string RecognitionJson(const TVocabulary& vocabulary, std::string_view phraseUtf8,
                            unsigned flags = VELTRON_WITH_REPORT, const TScope& scope = TScope());
// The same into json (replaced), which a caller may keep from phrase to phrase with its room.
void WriteRecognitionJson(const TVocabulary& vocabulary, std::string_view phraseUtf8, unsigned flags,
                          const TScope& scope, std::string& json);

// {"phrase":...,"outcome":"error","message":...}; the phrase null when there is none, and with
// every byte that breaks UTF-8 replaced by U+FFFD.
std::string ErrorJson(std::optional<std::string_view> phraseUtf8, std::string_view message);

} // namespace veltron::lib
