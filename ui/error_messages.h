// The texts of the error boxes: a failed file operation said in Russian from its kind and reason,
// under the first line the file functions give, and an unhandled error of a command.
#pragma once

#include "platform/system_error.h"

#include <QString>
#include <exception>

namespace veltron {

class TStorageError;

// The reason as a short Russian phrase starting in small letters, empty for none.
QString ReasonText(TErrorReason reason);

// "Cannot open file <path>", "Cannot create file <path>" or "Stream write error" as the file
// functions give it, then a Russian sentence of what failed and why; the other failures (a damaged
// file, a model the format cannot hold) in their own Russian words.
QString FileErrorMessage(const TStorageError& error);

// What the error box says about an error that ended a command: a file error as above, a lack of
// memory or a system failure in Russian, a message of the program's own (which is Russian) as it
// stands, and anything else, whose words would be the library's English, as an internal error.
QString UnhandledErrorMessage(const std::exception& error);

} // namespace veltron
