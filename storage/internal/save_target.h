// Where a save puts its file. Symbolic links on the way are followed only where the kernel's
// protected-symlinks rule would follow them: a link in a folder that is sticky and writable by
// all (such as /tmp) only when it belongs to the saving user or to the folder's owner. Every
// folder is opened as it is reached, so that the file is created and renamed in that very folder,
// and a link that another user plants meanwhile is never followed.
#pragma once

#include "storage/internal/descriptor.h"

#include <optional>
#include <string>
#include <sys/stat.h>

namespace veltron {

struct TSaveTarget {
    TDescriptor Folder; // opened with O_PATH
    std::string Name;
    // The regular file that the save replaces; none when the name is new.
    std::optional<struct stat> Replaced;
};

// Throws TStorageError "Cannot create file <path>" with the reason on a second line when the path
// leads to something other than a regular file or a new name: a folder, a named pipe, a device,
// a dangling link, a loop of links, or a link that the rule above does not follow.
TSaveTarget FindSaveTarget(const std::string& path);

} // namespace veltron
