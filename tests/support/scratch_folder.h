// Files for tests on every system: a scratch folder made without mkdtemp, and paths in UTF-8 as
// the file operations take them, whatever the system's own narrow encoding (on Windows, the ANSI
// code page). Tests of any layer may use it.
#pragma once

#include <filesystem>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace veltron::test {

// Paths as the file operations take them, in UTF-8, whatever the system's own narrow encoding.
inline std::filesystem::path FromUtf8(std::string_view utf8) {
    return {std::u8string(utf8.begin(), utf8.end())};
}

inline std::string Utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

// A fresh empty folder for one test, removed with everything in it afterwards.
class TScratchFolder {
public:
    TScratchFolder() {
        std::random_device entropy;
        std::mt19937_64 random(entropy());
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const std::filesystem::path candidate =
                std::filesystem::temp_directory_path() / ("veltron-test-" + std::to_string(random()));
            if (std::filesystem::create_directory(candidate)) {
                path_ = candidate;
            }
        }
        if (path_.empty()) {
            throw std::runtime_error("cannot make a scratch folder");
        }
    }
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;
    TScratchFolder(TScratchFolder&&) = delete;
    TScratchFolder& operator=(TScratchFolder&&) = delete;
    ~TScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    [[nodiscard]] const std::filesystem::path& Path() const { return path_; }
    // The path of name (UTF-8, "/" between folders) in the folder, in UTF-8.
    [[nodiscard]] std::string File(const std::string& name) const { return Utf8(path_ / FromUtf8(name)); }

    // The names of everything in the folder, hidden files included.
    [[nodiscard]] std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            names.insert(Utf8(entry.path().filename()));
        }
        return names;
    }

private:
    std::filesystem::path path_;
};

} // namespace veltron::test
