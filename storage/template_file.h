// The template file (*.tem): verb forms as lines, a 00, then counted template records.
#pragma once

#include "core/model.h"
#include "storage/text_io.h"

#include <string>
#include <string_view>
#include <vector>

namespace veltron {

inline constexpr std::string_view kTemplateExtension = ".tem";
inline constexpr std::size_t kMaxTemplates = 255;
inline constexpr std::size_t kMaxElements = 255;

struct TTemplateFileContent {
    std::vector<std::string> Verbs;
    std::vector<TTemplate> Templates;
};

// The record writers take the output first and the readers the input first, then the record.
void WriteTemplate(std::string& out, const TTemplate& tmpl);
void ReadTemplate(TByteReader& in, TTemplate& tmpl);

// The whole file image of the verb forms and templates; throws TStorageError when the model holds
// more templates or elements than the format can count.
std::string SerializeTemplateFile(const std::vector<std::string>& verbs, const std::vector<TTemplate>& templates);
// Whether a whole file image reads as a template file with nothing after its last template.
[[nodiscard]] bool ReadsAsTemplateFile(std::string_view bytes);
// Parses a whole file image; throws TStorageError (naming fileName) when it ends too early, or
// when bytes follow the last template and the whole image reads as a dictionary file.
TTemplateFileContent ParseTemplateFile(std::string_view bytes, const std::string& fileName);

// Writes Verbs and Templates to path with the extension forced to ".tem", replacing the file only
// once the new one is complete. Throws TStorageError; the model is never changed.
void SaveTemplateFile(const TCommand& command, const std::string& path);
// Reads the file at path unchanged; replaces Verbs and Templates only when the whole file parsed.
void LoadTemplateFile(TCommand& command, const std::string& path);

} // namespace veltron
