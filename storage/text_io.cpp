/*
 * Supplies the bounds-checked byte read, the zero-terminated text writer and the damaged-file
 * message for the file readers.
 */
#include "storage/text_io.h"

#include "storage/internal/reader_helpers.h"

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

std::string ReadText(TByteReader& in) {
    // The copy lets the text outlive the bytes that the view points into.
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
