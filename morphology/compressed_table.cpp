// The case-form table read from its gzip-compressed file, as the programs carry it; the web
// build leaves this out and is handed the table's text, which the browser decompresses.
#include "morphology/forms_table.h"

#include <stdexcept>
#include <string>
#include <zlib.h>

namespace veltron::morphology {
namespace {

constexpr std::size_t kMaxCompressedSize = std::size_t{64} << 20;
constexpr std::size_t kMaxTableSize = std::size_t{256} << 20;

[[noreturn]] void Corrupt(std::string_view what) {
    throw std::runtime_error("the case-form table is damaged: " + std::string(what));
}

std::string Inflate(std::span<const unsigned char> compressed) {
    if (compressed.size() < 18 || compressed.size() > kMaxCompressedSize) {
        Corrupt("not a gzip stream");
    }
    // The gzip trailer ends with the uncompressed size (modulo 2^32, ample for this table).
    const auto* tail = compressed.data() + compressed.size() - 4;
    const std::size_t size = std::size_t{tail[0]} | (std::size_t{tail[1]} << 8U) | (std::size_t{tail[2]} << 16U) |
                             (std::size_t{tail[3]} << 24U);
    if (size > kMaxTableSize) {
        Corrupt("too large");
    }
    std::string text(size, '\0');
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
        throw std::runtime_error("zlib cannot start");
    }
    stream.next_in = const_cast<unsigned char*>(
        compressed.data()); // NOLINT(cppcoreguidelines-pro-type-const-cast): zlib's API is not const
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out =
        reinterpret_cast<unsigned char*>(text.data()); // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
    stream.avail_out = static_cast<uInt>(text.size());
    const int result = inflate(&stream, Z_FINISH);
    const bool complete = result == Z_STREAM_END && stream.total_out == size;
    inflateEnd(&stream);
    if (!complete) {
        Corrupt("not a complete gzip stream");
    }
    return text;
}

} // namespace

TFormsTable TFormsTable::FromCompressed(std::span<const unsigned char> compressed) {
    return FromText(Inflate(compressed));
}

} // namespace veltron::morphology
