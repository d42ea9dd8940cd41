#include "vocabulary.h"

#include "analysis.h"
#include "codepage.h"
#include "dictionary_file.h"
#include "storage_error.h"
#include "template_file.h"
#include "veltron/recogniser.h"

namespace veltron::detail {

std::shared_ptr<const TVocabulary> LoadVocabulary(const std::string& templatesPath,
                                                  const std::optional<std::string>& dictionaryPath) {
    auto vocabulary = std::make_shared<TVocabulary>();
    try {
        LoadTemplateFile(vocabulary->Command, templatesPath);
        if (dictionaryPath) {
            LoadDictionaryFile(vocabulary->Items, *dictionaryPath);
        }
    } catch (const TStorageError& error) {
        throw TLoadError(error.what());
    }
    // From here on no look-up builds a table on demand: recognitions only read.
    vocabulary->Items.PrepareLookups(CaseIndexesLookedUp(vocabulary->Command.Templates, CaseCodes()));
    return vocabulary;
}

std::optional<std::string> PhraseBytes(std::string_view utf8, std::string& problem) {
    std::optional<std::string> bytes = Utf8ToCp1251(utf8);
    if (!bytes) {
        problem = "the phrase is not UTF-8 or holds a character outside the Windows-1251 code page";
    }
    return bytes;
}

} // namespace veltron::detail
