// The functions that the web package's glue (web/veltron.js) calls in the WebAssembly module, over
// the library's own: what the C interface has no function for, with the phrase as bytes and a
// size (a JavaScript string may hold NUL), and the answers as JSON for the glue to parse. Every
// string returned is the caller's, for veltron_free_string; none lets an exception out.
#include "core/codepage.h"
#include "jsonio/utf8_text.h"
#include "lib/c_json.h"
#include "lib/vocabulary.h"
#include "morphology/case_forms.h"
#include "morphology/forms_table.h"
#include "morphology/verb_forms.h"
#include "result/morphology_json.h"
#include "veltron/veltron.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace {

using TJson = nlohmann::ordered_json;

char* CopyForCaller(std::string_view text) noexcept {
    auto* copy = static_cast<char*>(std::malloc(text.size() + 1)); // NOLINT(*-no-malloc): veltron_free_string frees it
    if (copy != nullptr) {
        std::memcpy(copy, text.data(), text.size());
        copy[text.size()] = '\0';
    }
    return copy;
}

// The case-form table, once the glue has handed it over.
std::unique_ptr<const veltron::morphology::TFormsTable>& FormsTable() {
    static std::unique_ptr<const veltron::morphology::TFormsTable> table;
    return table;
}

// {"error": message} for the glue to throw; {"refused": message} for a text that forms or verbs
// refuse, as veltron-cli names it.
std::string MessageJson(const char* key, std::string_view message) {
    TJson record = TJson::object();
    record[key] = std::string(message);
    return record.dump(-1, ' ', false, TJson::error_handler_t::replace);
}

// Every command as the library reads it back, its templates as the templates' JSON files write them.
TJson CommandsJson(const veltron_recogniser* r) {
    TJson commands = TJson::array();
    for (std::size_t c = 0; c < veltron_command_count(r); ++c) {
        TJson verbs = TJson::array();
        for (std::size_t v = 0; v < veltron_command_verb_count(r, c); ++v) {
            verbs.push_back(veltron_command_verb(r, c, v));
        }
        TJson templates = TJson::array();
        for (std::size_t t = 0; t < veltron_command_template_count(r, c); ++t) {
            TJson elements = TJson::array();
            for (std::size_t e = 0; e < veltron_command_template_element_count(r, c, t); ++e) {
                elements.push_back({{"code", veltron_command_template_element_code(r, c, t, e)},
                                    {"param", veltron_command_template_element_param(r, c, t, e)}});
            }
            templates.push_back(
                {{"elements", std::move(elements)}, {"auxText", veltron_command_template_aux(r, c, t)}});
        }
        commands.push_back(
            {{"name", veltron_command_name(r, c)}, {"verbs", std::move(verbs)}, {"templates", std::move(templates)}});
    }
    return commands;
}

} // namespace

extern "C" {

// The JSON of `veltron-cli check --json` for the phrase of size bytes; flags as veltron_recognise's
// (VELTRON_WITH_REPORT, VELTRON_LENIENT); with scope not NULL only its scope_count objects (in
// ascending order) exist for the phrase, as veltron_recognise_scope has it.
char* veltron_web_recognise(const veltron_recogniser* r, const char* phrase, size_t size, const size_t* scope,
                            size_t scope_count, unsigned flags) {
    try {
        if (r == nullptr) {
            return CopyForCaller(veltron::lib::ErrorJson(std::nullopt, "the recogniser is closed"));
        }
        const veltron::TScope objects =
            scope == nullptr ? veltron::TScope() : veltron::TScope(std::span<const std::size_t>(scope, scope_count));
        return CopyForCaller(veltron::lib::RecognitionJson(*r->Vocabulary, {phrase, size}, flags, objects));
    } catch (...) {
        return nullptr;
    }
}

// {"commands":[{"name","verbs","templates":[{"elements":[{"code","param"}],"auxText"}]}],
//  "objects":["name", ...]}: the vocabulary as loaded, the templates as the JSON twins of the
// template files write them, each object by its nominative.
char* veltron_web_vocabulary(const veltron_recogniser* r) {
    try {
        TJson record = TJson::object();
        record["commands"] = CommandsJson(r);
        TJson objects = TJson::array();
        for (std::size_t i = 0; i < veltron_object_count(r); ++i) {
            objects.push_back(veltron_object_name(r, i));
        }
        record["objects"] = std::move(objects);
        return CopyForCaller(record.dump(-1, ' ', false, TJson::error_handler_t::replace));
    } catch (...) {
        return nullptr;
    }
}

// Takes the case-form table's text (decompressed); {} when it was read, else {"error": why}.
char* veltron_web_load_forms_table(const char* text, size_t size) {
    try {
        FormsTable() = std::make_unique<const veltron::morphology::TFormsTable>(
            veltron::morphology::TFormsTable::FromText(std::string(text, size)));
        return CopyForCaller("{}");
    } catch (const std::exception& failure) {
        return CopyForCaller(MessageJson("error", failure.what()));
    } catch (...) {
        return nullptr;
    }
}

// The object of `veltron-cli forms --json` for the text of size bytes, {"refused": why} for a
// text it refuses, {"error": why} without the table.
char* veltron_web_forms(const char* text, size_t size) {
    try {
        if (!FormsTable()) {
            return CopyForCaller(MessageJson("error", "the case-form table is not loaded"));
        }
        const std::string_view utf8(text, size);
        std::string bytes;
        if (!veltron::AppendUtf8AsCp1251(utf8, bytes)) {
            return CopyForCaller(MessageJson("refused", veltron::CodePageProblem(utf8)));
        }
        const veltron::morphology::TFormsResult result =
            veltron::morphology::FormsFromNominative(*FormsTable(), bytes, veltron::morphology::TFormsOptions{});
        if (result.Refusal) {
            return CopyForCaller(MessageJson("refused", veltron::FormsRefusalText(result, utf8)));
        }
        return CopyForCaller(veltron::FormsJson(utf8, result));
    } catch (...) {
        return nullptr;
    }
}

// The object of `veltron-cli verbs --json`, as veltron_web_forms.
char* veltron_web_verbs(const char* text, size_t size) {
    try {
        if (!FormsTable()) {
            return CopyForCaller(MessageJson("error", "the case-form table is not loaded"));
        }
        const std::string_view utf8(text, size);
        std::string bytes;
        if (!veltron::AppendUtf8AsCp1251(utf8, bytes)) {
            return CopyForCaller(MessageJson("refused", veltron::CodePageProblem(utf8)));
        }
        const veltron::morphology::TVerbResult result =
            veltron::morphology::VerbForms(*FormsTable(), bytes, veltron::morphology::TVerbOptions{});
        if (result.Refusal) {
            return CopyForCaller(MessageJson("refused", veltron::VerbRefusalText(*result.Refusal)));
        }
        return CopyForCaller(veltron::VerbsJson(result));
    } catch (...) {
        return nullptr;
    }
}

} // extern "C"
