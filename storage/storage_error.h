#pragma once

#include "platform/system_error.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace veltron {

// What went wrong, so that a window can say it in its own words whatever the system said.
enum class TStorageErrorKind {
    CannotOpen,   // "Cannot open file <path>": missing, not allowed, no regular file
    CannotRead,   // "Stream read error", "Cannot read file <path>": reading an open file failed
    Damaged,      // the file is not of the kind it should be, or is cut short
    CannotCreate, // "Cannot create file <path>": the target is refused or cannot be replaced
    CannotWrite,  // "Stream write error": writing, flushing or closing the new file failed
    NotSaveable,  // the model holds what the format cannot (more than 255 templates, ...)
};

// The one error that the file operations raise. what() is the message for the user, in UTF-8:
// "Cannot open file <path>", "Cannot create file <path>", "Stream write error", or a Russian text
// for a damaged file or a model that the format cannot hold. A second line may give the reason
// the operating system gave. Kind() and Reason() tell the same without the system's words.
class TStorageError : public std::runtime_error {
public:
    TStorageError(TStorageErrorKind kind, const std::string& message, TErrorReason reason = TErrorReason::None)
        : std::runtime_error(message), messageLength_(message.size()), kind_(kind), reason_(reason) {}
    // The message, and the system's words for failure on a second line.
    TStorageError(TStorageErrorKind kind, const std::string& message, const std::error_code& failure)
        : std::runtime_error(failure ? message + "\n" + failure.message() : message), messageLength_(message.size()),
          kind_(kind), reason_(ReasonOf(failure)) {}

    [[nodiscard]] TStorageErrorKind Kind() const noexcept { return kind_; }
    [[nodiscard]] TErrorReason Reason() const noexcept { return reason_; }
    // what() without the system's words.
    [[nodiscard]] std::string_view Message() const noexcept { return {what(), messageLength_}; }

private:
    std::size_t messageLength_; // what() begins with the message
    TStorageErrorKind kind_;
    TErrorReason reason_;
};

} // namespace veltron
