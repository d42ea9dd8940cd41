// Storage-internal helpers shared by the two file readers: the early-end signal, the fast text scan
// and the message for a damaged file. Only storage's own sources include it.
#pragma once

#include "storage/storage_error.h"
#include "storage/text_io.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace veltron {

// Raised by the byte reader when a byte is needed and none is left. The file readers catch it and
// raise a TStorageError that names the file and what was being read; it derives from TStorageError
// so that a caller of ReadTemplate on its own still gets the one error type.
class TTruncatedFile : public TStorageError {
public:
    TTruncatedFile() : TStorageError(TStorageErrorKind::Damaged, "Файл кончается раньше времени") {}
};

// ReadText without a copy: the text as a view into the reader's bytes, by the same three rules.
// Inline, since the dictionary reader calls it fourteen times a record.
inline std::string_view ReadTextView(TByteReader& in) {
    const std::size_t remaining = in.Remaining();
    if (remaining < 2) {
        // With one byte left, a 00 is the empty text; any other byte needs a byte after it.
        if (in.ReadByte() != 0) {
            throw TTruncatedFile();
        }
        return {};
    }
    // The text ends at its 00, or, by the third rule, once only the file's last byte is left unread:
    // so the 00 is looked for among all but that last byte. Most texts are short, so the first
    // bytes are looked at here before memchr takes over.
    const char* begin = in.Bytes().data() + in.Position();
    const std::size_t searched = remaining - 1;
    constexpr std::size_t kInlineScan = 16;
    const char* zero = begin;
    const char* const inlineEnd = begin + (searched < kInlineScan ? searched : kInlineScan);
    while (zero != inlineEnd && *zero != '\0') {
        ++zero;
    }
    if (zero == inlineEnd) {
        zero = inlineEnd == begin + searched
                   ? nullptr
                   : static_cast<const char*>(std::memchr(inlineEnd, 0, searched - kInlineScan));
    }
    if (zero == nullptr) {
        in.Advance(searched);
        return {begin, searched};
    }
    const auto length = static_cast<std::size_t>(zero - begin);
    in.Advance(length + 1);
    return {begin, length};
}

// The user's message for a damaged file: «Файл "<path>" повреждён или не является <kind>: <detail>»,
// kind and detail in UTF-8.
std::string DamagedFileMessage(const std::string& fileName, std::string_view kind, std::string_view detail);

} // namespace veltron
