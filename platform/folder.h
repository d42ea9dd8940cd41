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

// Removes the file; the error is set when it cannot be removed.
void RemoveFile(const std::string& path, std::error_code& error) noexcept;

// Gives the file another name (a path in the same folder), never over a file that exists (the
// error is then "file exists"); the error is set when it cannot be renamed.
void RenameFile(const std::string& from, const std::string& to, std::error_code& error) noexcept;

} // namespace veltron
