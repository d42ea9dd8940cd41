// A command set as the command line names it: template files and folders of them, each file one
// command named by its file name.
#pragma once

#include "core/command_set.h"

#include <string>
#include <string_view>
#include <vector>

namespace veltron::cli {

// The command's name: the file name without its folders and a last ".tem"; a name that is not
// UTF-8 has the bytes that break it written as \xNN.
[[nodiscard]] std::string CommandNameOf(std::string_view path);

// The template files that the paths name, in order: a file as it is, a folder as every "*.tem" file
// in it (not in its subfolders), in byte order of the names. Throws TStorageError for a folder that
// cannot be read or holds no template file.
[[nodiscard]] std::vector<std::string> TemplateFilesOf(const std::vector<std::string>& paths);

// Every template file that the paths name, each loaded as one command, in that order. Throws
// TStorageError, naming the file or folder that cannot be used.
[[nodiscard]] std::vector<TNamedCommand> LoadCommandSet(const std::vector<std::string>& paths);

} // namespace veltron::cli
