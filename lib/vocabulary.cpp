#include "lib/vocabulary.h"

#include "core/analysis.h"
#include "core/codepage.h"
#include "storage/dictionary_file.h"
#include "storage/storage_error.h"
#include "storage/template_file.h"
#include "veltron/recogniser.h"

#include <array>
#include <cstdio>

namespace veltron::detail {

std::shared_ptr<const TVocabulary> LoadVocabulary(const std::string& templatesPath,
                                                  const std::optional<std::string>& dictionaryPath) {
    auto vocabulary = std::make_shared<TVocabulary>();
    const std::string_view name = std::string_view(templatesPath).substr(templatesPath.find_last_of('/') + 1);
    vocabulary->CommandName = name.ends_with(".tem") ? name.substr(0, name.size() - 4) : name;
    try {
        LoadTemplateFile(vocabulary->Command, templatesPath);
        if (dictionaryPath) {
            LoadDictionaryFile(vocabulary->Items, *dictionaryPath);
        }
    } catch (const TStorageError& error) {
        throw TLoadError(error.what());
    }
    // From here on no look-up builds a table on demand: recognitions only read.
    vocabulary->Items.PrepareLookups(CaseIndexesLookedUp(vocabulary->Command.Templates));
    return vocabulary;
}

namespace {

// Why a phrase that Utf8ToCp1251 refused cannot be held: its first character outside the code
// page, or the place where it stops being UTF-8. The wording is veltron-cli's for such phrases.
std::string PhraseProblem(std::string_view utf8) {
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t start = pos;
        const std::optional<char32_t> codePoint = DecodeUtf8(utf8, pos);
        if (!codePoint) {
            return "the phrase is not valid UTF-8 (byte " + std::to_string(start + 1) + ")";
        }
        if (!CodePointToCp1251(*codePoint)) {
            std::array<char, 16> name{};
            std::snprintf(name.data(), name.size(), "U+%04X", static_cast<unsigned>(*codePoint));
            std::string shown = name.data();
            if (*codePoint > 0x9F) { // a C1 control character is not shown as it is
                shown += " \"" + std::string(utf8.substr(start, pos - start)) + "\"";
            }
            return "the character " + shown + " is outside the Windows-1251 code page";
        }
    }
    return "the phrase cannot be held in the Windows-1251 code page";
}

} // namespace

std::optional<std::string> PhraseBytes(std::string_view utf8, std::string& problem) {
    std::string bytes;
    if (!PhraseBytes(utf8, bytes, problem)) {
        return std::nullopt;
    }
    return bytes;
}

bool PhraseBytes(std::string_view utf8, std::string& bytes, std::string& problem) {
    bytes.clear();
    if (AppendUtf8AsCp1251(utf8, bytes)) {
        return true;
    }
    problem = PhraseProblem(utf8);
    return false;
}

} // namespace veltron::detail
