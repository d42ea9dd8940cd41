// A failed file operation said in Russian, as the windows and the library show it: the first line
// that the file functions give, then what failed and why, from the error's kind and reason.
#pragma once

#include "platform/system_error.h"

#include <string>

namespace veltron {

class TStorageError;

// The reason as a short Russian phrase starting in small letters (UTF-8), empty for none.
std::string FailureReasonText(TErrorReason reason);

// "Не удалось открыть файл: доступ запрещён." (UTF-8); without a reason, only what failed.
std::string FailureSentence(const std::string& what, TErrorReason reason);

// "Cannot open file <path>", "Cannot create file <path>" or "Stream write error" as the file
// functions give it, then a Russian sentence of what failed and why; a failed read in that sentence
// alone (the system's words would say it in English); the other failures (a damaged file, a model
// the format cannot hold) in their own Russian words. UTF-8.
std::string FileErrorText(const TStorageError& error);

} // namespace veltron
