// The vocabulary files as JSON documents, both ways. Reading checks every value and names the place
// of the first one that does not fit, so that nothing half-valid is ever written to a file. Both
// ways stream: the export writes the document as it goes, and the dictionary's objects are read
// one at a time into the list's records, so neither holds a document tree of a large dictionary.
#pragma once

#include "cli/json_model_error.h"
#include "cli/json_reader.h"
#include "core/model.h"
#include "storage/template_file.h"

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace veltron::cli {

// Keys stay in the order written, so documents read like the files they describe.
using TJson = nlohmann::ordered_json;

// Builds a document tree from the reader's events, one whole value at a time: once the events of a
// value are all in, Complete() is true and Take() hands the value over and starts afresh.
// NOLINTNEXTLINE(bugprone-exception-escape): the implicit destructor only looks throwing (the JSON value's)
class TJsonTreeBuilder : public TJsonConsumer {
public:
    void Consume(TJsonEvent& event) override;
    [[nodiscard]] bool Complete() const noexcept { return complete_; }
    [[nodiscard]] TJson Take();

private:
    static TJson ScalarOf(const TJsonEvent& event);
    TJson& Put(TJson value);

    TJson root_;
    std::vector<TJson*> open_; // the containers being filled, outermost first
    std::string key_;
    bool complete_ = false;
};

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
