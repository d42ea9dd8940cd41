/*
 * Turns paths given by a user into a list of named commands. LoadCommandSet first has
 * TemplateFilesOf expand every path, then loads the files one by one, so an unusable folder
 * anywhere in the list throws before the first file is read. The order of paths, and of names
 * within a folder, becomes the order of the commands. Finding a lone dictionary uses the same
 * folder listing but reports trouble as an empty result instead of throwing.
 */
#include "storage/command_set_files.h"

#include "core/codepage.h"
#include "platform/folder.h"
#include "platform/path.h"
#include "storage/dictionary_file.h"
#include "storage/template_file.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace veltron {
namespace {

void AppendHexByte(std::string& out, unsigned char byte) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    // The byte must be unsigned, or the shift could give a negative index for values from 0x80 up.
    // 0xFF becomes the four characters \xFF.
    const std::array<char, 4> escaped = {'\\', 'x', kDigits[byte >> 4U], kDigits[byte & 0x0FU]};
    out.append(escaped.data(), escaped.size());
}

// The comparison is case-sensitive, so "a.TEM" does not match ".tem".
bool IsFileNamed(std::string_view name, std::string_view extension) {
    return name.ends_with(extension) && !name.starts_with('.');
}

// The names of the files directly in a folder that end in the extension and are not hidden, in
// byte order.
std::vector<std::string> FileNamesIn(const std::string& folder, std::string_view extension, std::error_code& error) {
    std::vector<std::string> names;
    for (TFolderEntry& entry : ListFolder(folder, error)) {
        if (!entry.IsFolder && IsFileNamed(entry.Name, extension)) {
            names.push_back(std::move(entry.Name));
        }
    }
    std::ranges::sort(names); // std::string compares as unsigned bytes: the names' byte order
    return names;
}

std::string PathIn(const std::string& folder, const std::string& name) {
    // Avoids a doubled separator: "sets/" and "a.tem" give "sets/a.tem", as "sets" does. The test
    // for empty comes first because back() needs at least one character.
    const bool endsInSeparator = !folder.empty() && kNameSeparators.find(folder.back()) != std::string_view::npos;
    return endsInSeparator ? folder + name : folder + '/' + name;
}

// The template files directly in a folder, in byte order of their names.
std::vector<std::string> TemplateFilesIn(const std::string& folder) {
    std::error_code error;
    const std::vector<std::string> names = FileNamesIn(folder, kTemplateExtension, error);
    // Checked before the empty list, or an unreadable folder could be reported as one that holds
    // no template.
    if (error) {
        throw TCommandFolderError(folder, error);
    }
    if (names.empty()) {
        throw TCommandFolderError(folder);
    }
    std::vector<std::string> files;
    files.reserve(names.size());
    for (const std::string& name : names) {
        files.push_back(PathIn(folder, name));
    }
    return files;
}

} // namespace

std::string Utf8Name(std::string_view bytes) {
    std::string valid;
    valid.reserve(bytes.size());
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t start = pos;
        if (DecodeUtf8(bytes, pos)) {
            valid.append(bytes.substr(start, pos - start));
        } else {
            AppendHexByte(valid, static_cast<unsigned char>(bytes[start]));
            // Only the offending byte is escaped and decoding resumes right after it, so valid
            // characters that follow a broken one survive.
            pos = start + 1;
        }
    }
    return valid;
}

std::string CommandNameOf(std::string_view path) {
    std::string_view name = FileNameOf(path);
    // One extension is removed at most: "sets/a.tem.tem" gives "a.tem".
    if (name.size() > kTemplateExtension.size() && name.ends_with(kTemplateExtension)) {
        name.remove_suffix(kTemplateExtension.size());
    }
    return Utf8Name(name);
}

TCommandFolderError::TCommandFolderError(const std::string& folder, const std::error_code& failure)
    : TStorageError(TStorageErrorKind::CannotOpen, "Cannot read folder " + folder, failure), folder_(folder) {}

TCommandFolderError::TCommandFolderError(const std::string& folder)
    : TStorageError(TStorageErrorKind::CannotOpen, "Folder " + folder + " holds no template file (*.tem)"),
      folder_(folder) {}

std::vector<std::string> TemplateFilesOf(const std::vector<std::string>& paths) {
    std::vector<std::string> files;
    for (const std::string& path : paths) {
        if (IsFolder(path)) {
            std::ranges::move(TemplateFilesIn(path), std::back_inserter(files));
        } else {
            // Passed on without a look at its extension or existence, so a missing file shows only
            // when it is loaded. Repeated paths are kept and give repeated commands.
            files.push_back(path);
        }
    }
    return files;
}

std::optional<std::string> LoneDictionaryIn(const std::string& folder) {
    std::error_code error;
    const std::vector<std::string> names = FileNamesIn(folder, kDictionaryExtension, error);
    if (error || names.size() != 1) {
        return std::nullopt;
    }
    return PathIn(folder, names.front());
}

std::vector<TNamedCommand> LoadCommandSet(const std::vector<std::string>& paths) {
    std::vector<TNamedCommand> commands;
    for (const std::string& file : TemplateFilesOf(paths)) {
        // The reference is good only until the next emplace_back, which may move the elements. If
        // loading throws, the whole list is dropped, so the caller gets no partial set.
        TNamedCommand& named = commands.emplace_back();
        named.Name = CommandNameOf(file);
        LoadTemplateFile(named.Command, file);
    }
    return commands;
}

} // namespace veltron
