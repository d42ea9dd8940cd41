// Helpers for the storage tests: byte strings from hex, a scratch folder on disk, and a base for
// the sinks that stand between a save and its file. The same on every system.
#pragma once

#include "storage/file_io.h"
#include "storage/storage_error.h"
#include "tests/support/scratch_folder.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace veltron::test {

// "E2 E7 00" -> the three bytes; spaces are ignored.
inline std::string Hex(std::string_view hex) {
    std::string bytes;
    int pending = -1;
    for (const char c : hex) {
        if (c == ' ') {
            continue;
        }
        const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        if (digit < 0 || digit > 15) {
            throw std::invalid_argument("not a hex digit");
        }
        if (pending < 0) {
            pending = digit;
        } else {
            bytes.push_back(static_cast<char>(pending * 16 + digit));
            pending = -1;
        }
    }
    return bytes;
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(FromUtf8(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(FromUtf8(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// What an operation threw: the message, and the kind and reason that tests compare, since the
// system's words differ from one system to another.
struct TCaught {
    std::string Text = "(no error)";
    std::optional<TStorageErrorKind> Kind;
    TErrorReason Reason = TErrorReason::None;

    [[nodiscard]] std::string FirstLine() const { return Text.substr(0, Text.find('\n')); }
};

template <typename Operation> TCaught Caught(Operation operation) {
    try {
        operation();
    } catch (const TStorageError& error) {
        return {error.what(), error.Kind(), error.Reason()};
    }
    return {};
}

// Passes every step on to the sink it wraps; a test's sink overrides the steps it changes.
class TForwardingSink : public TOutputSink {
public:
    explicit TForwardingSink(std::unique_ptr<TOutputSink> inner) : inner_(std::move(inner)) {}

    std::error_code Write(std::string_view bytes) override { return inner_->Write(bytes); }
    std::error_code Flush() override { return inner_->Flush(); }
    std::error_code Close() override { return inner_->Close(); }

private:
    std::unique_ptr<TOutputSink> inner_;
};

} // namespace veltron::test
