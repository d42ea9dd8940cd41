// The functions that the web package's glue (web/veltron.js) calls in the WebAssembly module, over
// the library's own: what the C interface has no function for, with the phrase as bytes and a
// size (a JavaScript string may hold NUL). A recognition's result is a record that the glue reads
// from memory (result_record.h); the other answers are JSON for the glue to parse, handed out in
// UTF-16, which JavaScript takes as a string several times faster than UTF-8; an answer stays in
// the module's one answer buffer until the next call (veltron_web_answer_length tells its
// length). NULL when there was no memory for it. None lets an exception out.
#include "core/codepage.h"
#include "core/typed_input.h"
#include "lib/c_json.h"
#include "lib/recognition.h"
#include "lib/vocabulary.h"
#include "morphology/case_forms.h"
#include "morphology/forms_table.h"
#include "morphology/verb_forms.h"
#include "result/morphology_json.h"
#include "veltron/veltron.h"
#include "web/src/result_record.h"

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

using TJson = nlohmann::ordered_json;

std::u16string& AnswerBuffer() {
    static std::u16string answer;
    return answer;
}

// The UTF-8 text in UTF-16, in the answer buffer. The text is valid UTF-8 (the JSON writers replace
// what is not), so each character is read by its lead byte alone.
const char16_t* Answer(std::string_view utf8) noexcept {
    try {
        std::u16string& answer = AnswerBuffer();
        answer.resize(utf8.size());                                           // never fewer code units than bytes
        const auto* in = reinterpret_cast<const unsigned char*>(utf8.data()); // NOLINT(*-reinterpret-cast)
        const unsigned char* const end = in + utf8.size();
        char16_t* out = answer.data();
        while (in < end) {
            const unsigned lead = *in;
            if (lead < 0x80U) {
                *out++ = static_cast<char16_t>(lead);
                in += 1;
            } else if (lead < 0xE0U && in + 1 < end) {
                *out++ = static_cast<char16_t>(((lead & 0x1FU) << 6U) | (in[1] & 0x3FU));
                in += 2;
            } else if (lead < 0xF0U && in + 2 < end) {
                *out++ = static_cast<char16_t>(((lead & 0x0FU) << 12U) | ((in[1] & 0x3FU) << 6U) | (in[2] & 0x3FU));
                in += 3;
            } else if (in + 3 < end) {
                const unsigned code =
                    (((lead & 0x07U) << 18U) | ((in[1] & 0x3FU) << 12U) | ((in[2] & 0x3FU) << 6U) | (in[3] & 0x3FU)) -
                    0x10000U;
                *out++ = static_cast<char16_t>(0xD800U + (code >> 10U));
                *out++ = static_cast<char16_t>(0xDC00U + (code & 0x3FFU));
                in += 4;
            } else {
                *out++ = u'\uFFFD';
                in = end;
            }
        }
        answer.resize(static_cast<std::size_t>(out - answer.data()));
        return answer.c_str();
    } catch (...) {
        return nullptr;
    }
}

// What the recognition of one phrase keeps for the next, so that its texts and lists keep their room.
struct TRecognition {
    std::string Phrase; // as checked, in Windows-1251
    std::string Read;   // as read for the analysis, when that is lenient
    veltron::TSetAnalysisResult Result;
    std::vector<veltron::TSuggestion> Suggestions;
    veltron::web::TResultRecord Record;
};

TRecognition& Recognition() {
    static TRecognition kept;
    return kept;
}

// The record of a phrase refused, whose JSON is the answer; NULL when there was no memory for it.
const std::uint32_t* Refused(std::string_view json) {
    const char16_t* answer = Answer(json);
    if (answer == nullptr) {
        return nullptr;
    }
    Recognition().Record.Refused(answer);
    return Recognition().Record.Words();
}

// The case-form table, once the glue has handed it over.
std::unique_ptr<const veltron::morphology::TFormsTable>& FormsTable() {
    static std::unique_ptr<const veltron::morphology::TFormsTable> table;
    return table;
}

// {"error": message} for the glue to throw.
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

// {"refused": why, "reason": what kind of refusal, ...}: why in veltron-cli's words, the reason's
// name and what it names, for a page to say it in its own words.
std::string RefusalJson(std::string_view why, std::string_view reason, const TJson& details = TJson::object()) {
    TJson record = TJson::object();
    record["refused"] = std::string(why);
    record["reason"] = std::string(reason);
    record.update(details);
    return record.dump(-1, ' ', false, TJson::error_handler_t::replace);
}

std::string FormsReason(veltron::morphology::TFormsRefusal refusal) {
    using veltron::morphology::TFormsRefusal;
    switch (refusal) {
    case TFormsRefusal::Empty:
        return "empty";
    case TFormsRefusal::NotAWord:
        return "not-a-word";
    case TFormsRefusal::TooManyWords:
        return "too-many-words";
    case TFormsRefusal::SeveralNouns:
        return "several-nouns";
    case TFormsRefusal::NoNoun:
        return "no-noun";
    case TFormsRefusal::GenderMismatch:
        return "gender-mismatch";
    case TFormsRefusal::NotNominative:
        return "not-nominative";
    case TFormsRefusal::TooLong:
        return "too-long";
    }
    return "refused";
}

std::string VerbReason(veltron::morphology::TVerbRefusal refusal) {
    using veltron::morphology::TVerbRefusal;
    switch (refusal) {
    case TVerbRefusal::Empty:
        return "empty";
    case TVerbRefusal::NotAWord:
        return "not-a-word";
    case TVerbRefusal::NotAnInfinitive:
        return "not-an-infinitive";
    }
    return "refused";
}

// Why forms and verbs cannot take a text: no table loaded, or a character outside the code page;
// none when bytes holds the text in the code page.
std::optional<std::string> MorphologyRefusal(std::string_view utf8, std::string& bytes) {
    if (!FormsTable()) {
        return MessageJson("error", "the case-form table is not loaded");
    }
    if (!veltron::AppendUtf8AsCp1251(utf8, bytes)) {
        return RefusalJson(veltron::CodePageProblem(utf8), "code-page");
    }
    return std::nullopt;
}

} // namespace

extern "C" {

// The length of the last answer, in UTF-16 code units.
size_t veltron_web_answer_length() {
    return AnswerBuffer().size();
}

// A buffer of at least size bytes for the glue to write a text into, kept from call to call;
// NULL when there is no memory for it.
char* veltron_web_input(size_t size) {
    static std::string input;
    try {
        if (input.size() < size) {
            input.resize(size);
        }
        return input.data();
    } catch (...) {
        return nullptr;
    }
}

// The result of `veltron-cli check --json` for the phrase of size bytes as a record for the glue
// to read (see result_record.h), valid until the next call; for a phrase refused, the record says
// so and the answer is the error's JSON. flags as veltron_recognise's (VELTRON_WITH_REPORT,
// VELTRON_LENIENT); with scope not NULL only its scope_count objects (in ascending order) exist for
// the phrase, as veltron_recognise_scope has it.
const std::uint32_t* veltron_web_recognise(const veltron_recogniser* r, const char* phrase, size_t size,
                                           const size_t* scope, size_t scope_count, unsigned flags) {
    try {
        TRecognition& kept = Recognition();
        if (r == nullptr) {
            return Refused(veltron::lib::ErrorJson(std::nullopt, "the recogniser is closed"));
        }
        const veltron::TScope objects =
            scope == nullptr ? veltron::TScope() : veltron::TScope(std::span<const std::size_t>(scope, scope_count));
        const std::string_view utf8(phrase, size);
        if (!veltron::lib::PhraseBytes(veltron::WithoutLineEnd(utf8), kept.Phrase)) {
            return Refused(veltron::lib::RecognitionJson(*r->Vocabulary, utf8, flags, objects));
        }
        kept.Record.Begin(kept.Phrase);
        veltron::TReportSink report;
        if ((flags & VELTRON_WITH_REPORT) != 0U) {
            report = [&kept](const std::string& line) { kept.Record.ReportLine(line); };
        }
        // The phrase is echoed as given and analysed as read, as veltron-cli check --lenient does.
        std::string_view analysed = kept.Phrase;
        if ((flags & VELTRON_LENIENT) != 0U) {
            veltron::ReadPhrase(kept.Phrase, veltron::TInputReading::Lenient, kept.Read);
            analysed = kept.Read;
        }
        const veltron::lib::TVocabulary& vocabulary = *r->Vocabulary;
        veltron::lib::AnalyseVocabulary(vocabulary, analysed, report, kept.Result, kept.Suggestions, objects);
        kept.Record.End(kept.Result, vocabulary.Commands, vocabulary.Items, kept.Suggestions);
        return kept.Record.Words();
    } catch (...) {
        return nullptr;
    }
}

// {"commands":[{"name","verbs","templates":[{"elements":[{"code","param"}],"auxText"}]}],
//  "objects":["name", ...]}: the vocabulary as loaded, the templates as the JSON twins of the
// template files write them, each object by its nominative.
const char16_t* veltron_web_vocabulary(const veltron_recogniser* r) {
    try {
        TJson record = TJson::object();
        record["commands"] = CommandsJson(r);
        TJson objects = TJson::array();
        for (std::size_t i = 0; i < veltron_object_count(r); ++i) {
            objects.push_back(veltron_object_name(r, i));
        }
        record["objects"] = std::move(objects);
        return Answer(record.dump(-1, ' ', false, TJson::error_handler_t::replace));
    } catch (...) {
        return nullptr;
    }
}

// Takes the case-form table's text (decompressed); {} when it was read, else {"error": why}.
const char16_t* veltron_web_load_forms_table(const char* text, size_t size) {
    try {
        FormsTable() = std::make_unique<const veltron::morphology::TFormsTable>(
            veltron::morphology::TFormsTable::FromText(std::string(text, size)));
        return Answer("{}");
    } catch (const std::exception& failure) {
        return Answer(MessageJson("error", failure.what()));
    } catch (...) {
        return nullptr;
    }
}

// The object of `veltron-cli forms --json` for the text of size bytes, {"refused": why} for a
// text it refuses, {"error": why} without the table.
const char16_t* veltron_web_forms(const char* text, size_t size) {
    try {
        const std::string_view utf8(text, size);
        std::string bytes;
        if (const std::optional<std::string> refusal = MorphologyRefusal(utf8, bytes)) {
            return Answer(*refusal);
        }
        const veltron::morphology::TFormsResult result =
            veltron::morphology::FormsFromNominative(*FormsTable(), bytes, veltron::morphology::TFormsOptions{});
        if (result.Refusal) {
            return Answer(RefusalJson(
                veltron::FormsRefusalText(result, utf8), FormsReason(*result.Refusal),
                {{"word", result.RefusedWord + 1}, {"nominative", veltron::Cp1251ToUtf8(result.Nominative)}}));
        }
        return Answer(veltron::FormsJson(utf8, result));
    } catch (...) {
        return nullptr;
    }
}

// The object of `veltron-cli verbs --json`, as veltron_web_forms.
const char16_t* veltron_web_verbs(const char* text, size_t size) {
    try {
        const std::string_view utf8(text, size);
        std::string bytes;
        if (const std::optional<std::string> refusal = MorphologyRefusal(utf8, bytes)) {
            return Answer(*refusal);
        }
        const veltron::morphology::TVerbResult result =
            veltron::morphology::VerbForms(*FormsTable(), bytes, veltron::morphology::TVerbOptions{});
        if (result.Refusal) {
            return Answer(RefusalJson(veltron::VerbRefusalText(*result.Refusal), VerbReason(*result.Refusal)));
        }
        return Answer(veltron::VerbsJson(result));
    } catch (...) {
        return nullptr;
    }
}

} // extern "C"
