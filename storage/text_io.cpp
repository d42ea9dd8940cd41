#include "text_io.h"

#include "storage_internal.h"

#include <cstring>

namespace veltron {

std::uint8_t TByteReader::ReadByte() {
    if (AtEnd()) {
        throw TTruncatedFile();
    }
    return static_cast<std::uint8_t>(bytes_[position_++]);
}

void WriteText(std::string& out, std::string_view text) {
    out.append(text);
    out.push_back('\0');
}

std::string_view ReadTextView(TByteReader& in) {
    const std::size_t start = in.Position();
    const std::size_t remaining = in.Remaining();
    if (remaining < 2) {
        // With one byte left, a 00 is the empty text; any other byte needs a byte after it.
        if (in.ReadByte() != 0) {
            throw TTruncatedFile();
        }
        return {};
    }
    // The text ends at its 00, or, by the third rule, once only the file's last byte is left unread:
    // so the 00 is looked for among all but that last byte.
    const char* begin = in.Bytes().data() + start;
    const std::size_t searched = remaining - 1;
    const void* zero = std::memchr(begin, 0, searched);
    if (zero == nullptr) {
        in.Advance(searched);
        return {begin, searched};
    }
    const auto length = static_cast<std::size_t>(static_cast<const char*>(zero) - begin);
    in.Advance(length + 1);
    return {begin, length};
}

std::string ReadText(TByteReader& in) {
    return std::string(ReadTextView(in));
}

std::string DamagedFileMessage(const std::string& fileName, std::string_view kind, std::string_view detail) {
    std::string message = "Файл \"";
    message += fileName;
    message += "\" повреждён или не является ";
    message += kind;
    message += ": ";
    message += detail;
    return message;
}

} // namespace veltron
