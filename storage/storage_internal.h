// Storage-internal helpers shared by the two file readers: the early-end signal and the fast text scan.
#pragma once

#include "storage_error.h"
#include "text_io.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace veltron {

// Raised by the byte reader when a byte is needed and none is left. The file readers catch it and
// raise a TStorageError that names the file and what was being read; it derives from TStorageError
// so that a caller of ReadTemplate or ReadItem on its own still gets the one error type.
class TTruncatedFile : public TStorageError {
public:
    TTruncatedFile() : TStorageError("Файл кончается раньше времени") {}
};

// ReadText without a copy: the text as a view into the reader's bytes, by the same three rules.
std::string_view ReadTextView(TByteReader& in);

// The user's message for a damaged file: «Файл "<path>" повреждён или не является <kind>: <detail>»,
// kind and detail in UTF-8.
std::string DamagedFileMessage(const std::string& fileName, std::string_view kind, std::string_view detail);

} // namespace veltron
