// The zero-terminated text encoding shared by both files, and the byte reader both readers use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace veltron {

// Reads bytes from an in-memory file image; knows its position and the size.
class TByteReader {
public:
    explicit TByteReader(std::string_view bytes) noexcept : bytes_(bytes) {}

    [[nodiscard]] std::size_t Position() const noexcept { return position_; }
    [[nodiscard]] std::size_t Size() const noexcept { return bytes_.size(); }
    [[nodiscard]] std::size_t Remaining() const noexcept { return bytes_.size() - position_; }
    [[nodiscard]] bool AtEnd() const noexcept { return position_ >= bytes_.size(); }

    // Throws TTruncatedFile (storage-internal, see internal/reader_helpers.h; a TStorageError) when no byte
    // is left.
    std::uint8_t ReadByte();
    [[nodiscard]] std::string_view Bytes() const noexcept { return bytes_; }
    void Advance(std::size_t count) noexcept { position_ += count; }

private:
    std::string_view bytes_;
    std::size_t position_ = 0;
};

// Appends the text's bytes and one byte 00.
void WriteText(std::string& out, std::string_view text);
// Reads one text by the three rules: up to and including a 00; or, when after a byte exactly one
// unread byte remains, the text ends there and that last byte stays unread.
std::string ReadText(TByteReader& in);

} // namespace veltron
