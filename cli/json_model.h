// The vocabulary files as JSON documents, both ways. Reading checks every value and names the place
// of the first one that does not fit, so that nothing half-valid is ever written to a file. Both
// ways stream: the export writes the document as it goes, and the dictionary's objects are read
// one at a time into the list's records, so neither holds a document tree of a large dictionary.
#pragma once

#include "core/model.h"
#include "jsonio/json_error.h"
#include "jsonio/json_reader.h"
#include "jsonio/json_tree.h"
#include "storage/template_file.h"

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace veltron::cli {

// Write the document as the export does: indented by two spaces, non-ASCII characters as they
// are, a final line end. A failed write shows in the stream's state.
// {"verbs": [...], "templates": [{"elements": [{"code": 0, "param": "ВП"}], "auxText": ""}]}
void WriteTemplatesJson(std::ostream& out, const std::vector<std::string>& verbs,
                        const std::vector<TTemplate>& templates);
// {"objects": [{"prefix": [stem, six endings], "main": [stem, six endings]}]}
void WriteDictionaryJson(std::ostream& out, const TItemList& items);

// Read JSON text (UTF-8). Throw TJsonModelError for text that is not JSON, holds a zero byte or
// has the same key twice in one object, and for a document that does not fit the format.
TTemplateFileContent ReadTemplatesJson(TJsonInput& input);
TItemList ReadDictionaryJson(TJsonInput& input);

// The whole document, with the same refusals of the text as above.
TJson ParseJson(std::string_view text);
// Throws TJsonModelError for a document that does not fit the format.
TTemplateFileContent TemplatesFromJson(const TJson& document);

} // namespace veltron::cli
