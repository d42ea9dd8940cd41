#pragma once

#include <stdexcept>
#include <string>

namespace veltron {

// The one error that the file operations raise. what() is the message for the user, in UTF-8:
// "Cannot open file <path>", "Cannot create file <path>", "Stream write error", or a Russian text
// for a damaged file or a model that the format cannot hold. A second line may give the reason
// the operating system gave.
class TStorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace veltron
