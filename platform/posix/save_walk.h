// Where a save puts its file. Symbolic links on the way are followed only where the kernel's
// protected-symlinks rule would follow them: a link in a folder that is sticky and writable by
// all (such as /tmp) only when it belongs to the saving user or to the folder's owner. Every
// folder is opened as it is reached, so that the file is created and renamed in that very folder,
// and a link that another user plants meanwhile is never followed.
#pragma once

#include "platform/posix/descriptor.h"

#include <optional>
#include <string>
#include <sys/stat.h>
#include <system_error>

namespace veltron::posix {

struct TSaveTarget {
    TDescriptor Folder; // opened with O_PATH
    std::string Name;
    // The regular file that the save replaces; none when the name is new.
    std::optional<struct stat> Replaced;
};

// Fills target, or tells why the path leads to something other than a regular file or a new
// name: a folder, a named pipe, a device, a dangling link, a loop of links, a link that the rule
// above does not follow, a file the user may not write to.
std::error_code FindSaveTarget(const std::string& path, TSaveTarget& target);

} // namespace veltron::posix
