/*
 * Turns the paths from the command line into loaded commands. Folders are first expanded into
 * sorted lists of files, then each file is named after its path and loaded, with the order kept
 * throughout. Paths travel as UTF-8 strings and become filesystem paths only where a folder is
 * tested or listed.
 */
#include "cli/template_set.h"

#include "cli/cp1251_text.h"
#include "core/codepage.h"
#include "storage/storage_error.h"
#include "storage/template_file.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace veltron::cli {
namespace {

constexpr std::string_view kTemplateExtension = ".tem";

// Paths are UTF-8 on every system; a plain std::string would mean the ANSI code page on Windows.
std::filesystem::path PathOf(const std::string& utf8) {
    return {std::u8string(utf8.begin(), utf8.end())};
}

std::string Utf8Of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

bool IsFolder(const std::string& path) {
    // With an error code the test does not throw: a path that is missing or cannot be examined
    // counts as no folder and is passed on as a file.
    std::error_code error;
    return std::filesystem::is_directory(PathOf(path), error);
}

// The "*.tem" files directly in a folder, in byte order of their names.
std::vector<std::string> TemplateFilesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // A failed increment ends the loop with the error set, and the check after it rejects the
    // folder instead of using a partial list.
    for (std::filesystem::directory_iterator entry(PathOf(folder), error), end; !error && entry != end;
         entry.increment(error)) {
        std::string name = Utf8Of(entry->path().filename());
        std::error_code typeError;
        if (name.ends_with(kTemplateExtension) && !entry->is_directory(typeError)) {
            names.push_back(std::move(name));
        }
    }
    if (error) {
        throw TStorageError(TStorageErrorKind::CannotOpen, "Cannot read folder " + folder, error);
    }
    if (names.empty()) {
        throw TStorageError(TStorageErrorKind::CannotOpen, "Folder " + folder + " holds no template file (*.tem)");
    }
    std::ranges::sort(names); // std::string compares as unsigned bytes: the names' byte order
    std::vector<std::string> files;
    files.reserve(names.size());
    // Both "cmds" and "cmds/" give "cmds/a.tem".
    const std::string prefix = folder.ends_with('/') ? folder : folder + '/';
    for (const std::string& name : names) {
        files.push_back(prefix + name);
    }
    return files;
}

} // namespace

// Without a separator find_last_of returns npos, and npos + 1 wraps to 0, so the whole path is
// taken as the name. "cmds/take.tem" becomes "take".
std::string CommandNameOf(std::string_view path) {
#if defined(_WIN32)
    std::string_view name = path.substr(path.find_last_of("/\\:") + 1);
#else
    std::string_view name = path.substr(path.find_last_of('/') + 1);
#endif
    if (name.ends_with(kTemplateExtension)) {
        name.remove_suffix(kTemplateExtension.size());
    }
    std::string valid;
    for (std::size_t pos = 0; pos < name.size();) {
        const std::size_t start = pos;
        if (DecodeUtf8(name, pos)) {
            valid.append(name.substr(start, pos - start));
        } else {
            valid += PrintableUtf8(name.substr(start, 1));
            // Resumes one byte after the start, so only the offending byte is escaped and the loop
            // always advances.
            pos = start + 1;
        }
    }
    return valid;
}

std::vector<std::string> TemplateFilesOf(const std::vector<std::string>& paths) {
    // Duplicates are kept: a file given both by itself and through its folder is listed twice.
    std::vector<std::string> files;
    for (const std::string& path : paths) {
        if (IsFolder(path)) {
            std::ranges::move(TemplateFilesIn(path), std::back_inserter(files));
        } else {
            files.push_back(path);
        }
    }
    return files;
}

std::vector<TNamedCommand> LoadCommandSet(const std::vector<std::string>& paths) {
    std::vector<TNamedCommand> commands;
    for (const std::string& file : TemplateFilesOf(paths)) {
        // The entry is filled in place; the reference is used only before the next emplace_back,
        // which may move the elements. If loading throws, the whole list is discarded.
        TNamedCommand& named = commands.emplace_back();
        named.Name = CommandNameOf(file);
        LoadTemplateFile(named.Command, file);
    }
    return commands;
}

} // namespace veltron::cli
