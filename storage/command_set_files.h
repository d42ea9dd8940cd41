// A command set on disk: template files and folders of them, each file one command named by its
// file name. The one rule for the command line, the library and the windows.
#pragma once

#include "core/command_set.h"
#include "storage/storage_error.h"
#include "storage/template_file.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltron {

// A name as UTF-8: every byte that breaks the encoding written as \xNN, the rest as it is.
[[nodiscard]] std::string Utf8Name(std::string_view bytes);

// The command's name: the file name without its folders and a last ".tem" (a file named ".tem" keeps
// it, so that no name is empty), in UTF-8 as Utf8Name writes it.
[[nodiscard]] std::string CommandNameOf(std::string_view path);

// A folder that cannot be a command set: it cannot be read (Reason() tells why), or it holds no
// template file.
class TCommandFolderError : public TStorageError {
public:
    TCommandFolderError(const std::string& folder, const std::error_code& failure);
    explicit TCommandFolderError(const std::string& folder);

    [[nodiscard]] const std::string& Folder() const noexcept { return folder_; }
    [[nodiscard]] bool HoldsNoTemplate() const noexcept { return Reason() == TErrorReason::None; }

private:
    std::string folder_;
};

// The template files that the paths name, in order: a file as it is, a folder as every "*.tem" file
// directly in it, in byte order of the names. A name starting with "." is no command (the hidden
// files that systems leave beside others, "._взять.tem"). Throws TCommandFolderError.
[[nodiscard]] std::vector<std::string> TemplateFilesOf(const std::vector<std::string>& paths);

// The one dictionary file ("*.dic", not hidden) directly in a folder that holds exactly one; none
// when it holds none, several, or cannot be read.
[[nodiscard]] std::optional<std::string> LoneDictionaryIn(const std::string& folder);

// Every template file that the paths name, each loaded as one command, in that order. Throws
// TStorageError, naming the file or folder that cannot be used.
[[nodiscard]] std::vector<TNamedCommand> LoadCommandSet(const std::vector<std::string>& paths);

} // namespace veltron
