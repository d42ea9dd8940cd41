// The vocabulary files as JSON documents, both ways. Reading checks every value and names the place
// of the first one that does not fit, so that nothing half-valid is ever written to a file.
#pragma once

#include "model.h"
#include "template_file.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace veltron::cli {

// Keys stay in the order written, so documents read like the files they describe.
using TJson = nlohmann::ordered_json;

// A document that is not JSON or does not describe a vocabulary. what() starts with the place of
// the fault when there is one: "templates[2].elements[0].code: expected an integer from 0 to 255".
class TJsonModelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// {"verbs": [...], "templates": [{"elements": [{"code": 0, "param": "ВП"}], "auxText": ""}]}
TJson TemplatesToJson(const std::vector<std::string>& verbs, const std::vector<TTemplate>& templates);
// {"objects": [{"prefix": [stem, six endings], "main": [stem, six endings]}]}
TJson DictionaryToJson(const TItemList& items);

// Parses JSON text (UTF-8). Throws TJsonModelError for text that is not JSON or that has the same
// key twice in one object.
TJson ParseJson(std::string_view text);
// Throw TJsonModelError for a document that does not fit the format.
TTemplateFileContent TemplatesFromJson(const TJson& document);
std::vector<TItem> DictionaryFromJson(const TJson& document);

// The document as the export writes it: indented, non-ASCII characters as they are, a final line end.
std::string DumpDocument(const TJson& document);

} // namespace veltron::cli
