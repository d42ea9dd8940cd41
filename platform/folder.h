// Folders and what they hold, on either system. Paths and names are UTF-8.
#pragma once

#include <string>
#include <system_error>
#include <vector>

namespace veltron {

struct TFolderEntry {
    std::string Name;      // without the folder's path
    bool IsFolder = false; // after following a symbolic link
};

// Whether path names a folder (after following symbolic links); false when it cannot be told.
[[nodiscard]] bool IsFolder(const std::string& path) noexcept;

// Everything in the folder but "." and "..", in the order the system gives (no order at all); empty,
// with the error set, when the folder cannot be read.
[[nodiscard]] std::vector<TFolderEntry> ListFolder(const std::string& path, std::error_code& error);

} // namespace veltron
