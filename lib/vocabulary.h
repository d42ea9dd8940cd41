// The loaded vocabulary behind the C interface: one dictionary and the commands over it, never
// changed after loading, so that any number of threads may recognise on it at once.
#pragma once

#include "core/command_set.h"
#include "core/model.h"
#include "veltron/veltron.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace veltron::lib {

struct TVocabulary {
    std::vector<TNamedCommand> Commands;
    std::vector<std::vector<std::string>> VerbsUtf8; // each command's verb forms, as a result hands them out
    TItemList Items;
    TVerbIndex Verbs; // of Commands
};

// A load that failed: the status the C interface returns and the message (UTF-8) naming the file.
class TLoadFailure : public std::runtime_error {
public:
    TLoadFailure(veltron_status status, const std::string& message) : std::runtime_error(message), status_(status) {}
    [[nodiscard]] veltron_status Status() const noexcept { return status_; }

private:
    veltron_status status_;
};

// A file in memory, or a file's path (Bytes unset), with the name of its command.
struct TSourceFile {
    std::string Name;
    std::optional<std::string_view> Bytes;
    std::string Path;
};

// Loads the commands and the dictionary and prepares every look-up that their templates need, once
// for all of them. Throws TLoadFailure (and std::bad_alloc).
std::unique_ptr<const TVocabulary> LoadVocabulary(const std::vector<TSourceFile>& templates,
                                                  const std::optional<TSourceFile>& dictionary);

} // namespace veltron::lib
