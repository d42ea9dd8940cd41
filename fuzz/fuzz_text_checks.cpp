/*
 * Tests the JSON reader, the Windows-1251 conversion and the C recognition interface on arbitrary
 * bytes. JSON is held against the verdict of nlohmann::json and the nesting of the reader's own
 * events, conversions against their reverse, and recognition against the agreement of its statuses
 * with what it hands out. A check stops at the first thing wrong and returns its message, or the
 * empty text when nothing is; a refused input is no failure in itself.
 */
#include "fuzz/fuzz_text_checks.h"

#include "core/codepage.h"
#include "jsonio/json_reader.h"
#include "jsonio/utf8_text.h"
#include "veltron/veltron.h"

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

namespace veltron::fuzz {
namespace {

// Checks the nesting of the events as they come.
class TNestingCheck final : public TJsonConsumer {
public:
    void Consume(TJsonEvent& event) override {
        // After a fault the stack may no longer match the events, so the rest are passed over and
        // the first message stands.
        if (!fault_.empty()) {
            return;
        }
        const bool inObject = !open_.empty() && open_.back() == TJsonEventKind::ObjectStart;
        switch (event.Kind) {
        case TJsonEventKind::ObjectStart:
        case TJsonEventKind::ArrayStart:
            // A start is compared before it is pushed and an end after it is popped, so both carry
            // the level outside the container. For {"a":[1]} the levels are 0 for the object, 1
            // for the key and the array, 2 for the number, then 1 and 0 for the ends.
            Expect(event.Level == Level(), "a start at the wrong level");
            open_.push_back(event.Kind);
            break;
        case TJsonEventKind::ObjectEnd:
        case TJsonEventKind::ArrayEnd:
            // The stack holds only starts, so comparing "is an object" on both sides pairs each
            // end with its own kind. Emptiness is tested first because back() needs an element.
            Expect(!open_.empty() &&
                       (open_.back() == TJsonEventKind::ObjectStart) == (event.Kind == TJsonEventKind::ObjectEnd),
                   "an end without its start");
            // Expect only records a fault and does not return, so the pop needs its own guard.
            if (!open_.empty()) {
                open_.pop_back();
            }
            Expect(event.Level == Level(), "an end at the wrong level");
            break;
        case TJsonEventKind::Key:
            Expect(inObject, "a key outside an object");
            Expect(event.Level == Level(), "a key at the wrong level");
            break;
        default:
            Expect(event.Level == Level(), "a value at the wrong level");
            break;
        }
    }

    [[nodiscard]] const std::string& Fault() const noexcept { return fault_; }
    [[nodiscard]] bool AllEnded() const noexcept { return open_.empty(); }

private:
    [[nodiscard]] std::size_t Level() const noexcept { return open_.size(); }
    void Expect(bool holds, const char* fault) {
        if (!holds && fault_.empty()) {
            fault_ = fault;
        }
    }

    std::vector<TJsonEventKind> open_;
    std::string fault_;
};

// Past the end a byte reads as 0, so an input shorter than the header still yields sizes.
std::size_t ByteAt(std::string_view bytes, std::size_t at) {
    return at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0;
}

std::string CheckResult(const veltron_result* result) {
    const veltron_outcome outcome = veltron_result_outcome(result);
    if (veltron_outcome_name(outcome) == nullptr) {
        return "an outcome without a name";
    }
    const bool recognised = outcome == VELTRON_RECOGNISED;
    if (!recognised && (veltron_result_template(result) >= 0 || veltron_result_object_count(result) != 0)) {
        return "a template or objects for a phrase not recognised";
    }
    return {};
}

} // namespace

std::string CheckJsonText(std::string_view bytes) {
    TJsonInput input = TJsonInput::FromText(bytes);
    TNestingCheck nesting;
    const std::optional<std::string> fault = ReadJson(input, nesting);
    // Nesting is judged even for a text that was refused: the events sent before the fault must be
    // well nested too.
    if (!nesting.Fault().empty()) {
        return nesting.Fault();
    }
    const bool accepted = nlohmann::json::accept(bytes);
    // The comparison runs one way: a text that the reader refuses and nlohmann::json accepts
    // passes, provided the refusal has a message.
    if (!fault && !accepted) {
        return "taken, but not JSON";
    }
    // Only a text taken as whole must have closed everything; a fault may stop the reader in the
    // middle of a value.
    if (!fault && !nesting.AllEnded()) {
        return "taken with a value left open";
    }
    if (fault && fault->empty()) {
        return "a fault without a message";
    }
    return {};
}

std::string CheckUtf8Text(std::string_view bytes) {
    const TConvertedText converted = ConvertUtf8ToCp1251(bytes);
    if (converted.Bytes) {
        if (Cp1251ToUtf8(*converted.Bytes) != bytes) {
            return "converted, but not back to the same text";
        }
    } else if (converted.Problem.empty()) {
        return "refused without a reason";
    }
    // The same input now serves as Windows-1251, so the reverse trip is tested whether or not the
    // bytes were valid UTF-8.
    const std::string utf8 = Cp1251ToUtf8(bytes);
    const TConvertedText back = ConvertUtf8ToCp1251(utf8);
    if (!back.Bytes || *back.Bytes != bytes) {
        return "a Windows-1251 text that does not come back through UTF-8";
    }
    return {};
}

std::string CheckRecognition(std::string_view bytes) {
    constexpr std::size_t kHeader = 3;
    const std::size_t templateSize = ByteAt(bytes, 0);
    // The low byte comes first: header bytes 5, 2, 1 ask for 5 template bytes and 2 + 256 = 258
    // dictionary bytes. Sizes beyond the input are cut to what is left, and the remainder holds
    // the phrases.
    const std::size_t dictionarySize = ByteAt(bytes, 1) | (ByteAt(bytes, 2) << 8U);
    // substr throws when its start lies past the end, hence the minimum for inputs under three
    // bytes.
    std::string_view rest = bytes.substr(std::min(bytes.size(), kHeader));
    const std::string_view templates = rest.substr(0, std::min(templateSize, rest.size()));
    rest.remove_prefix(templates.size());
    const std::string_view dictionary = rest.substr(0, std::min(dictionarySize, rest.size()));
    rest.remove_prefix(dictionary.size());

    const veltron_file templateFile{"взять", templates.data(), templates.size()};
    const veltron_file dictionaryFile{"fuzz.dic", dictionary.data(), dictionary.size()};
    veltron_recogniser* recogniser = nullptr;
    char* error = nullptr;
    const veltron_status opened = veltron_open_memory(&templateFile, 1, &dictionaryFile, &recogniser, &error);
    veltron_free_string(error);
    if (opened != VELTRON_OK) {
        return recogniser == nullptr ? std::string() : "a refused open that gave a recogniser";
    }
    std::string failure;
    // A failure ends the loop through its condition instead of returning, so the result and the
    // recogniser are still released.
    while (!rest.empty() && failure.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        const std::string_view phrase = rest.substr(0, end);
        // Steps over the line end too, except after a last phrase without one: "a\nb" drops 2
        // bytes, then 1. At least one byte goes each turn, so the loop ends, and an empty line is
        // tried as an empty phrase.
        rest.remove_prefix(std::min(end + 1, rest.size()));
        veltron_result* result = nullptr;
        const veltron_status status =
            veltron_recognise_n(recogniser, phrase.data(), phrase.size(), VELTRON_WITH_REPORT, &result);
        if (status == VELTRON_OK) {
            failure = CheckResult(result);
        } else if (result != nullptr) {
            failure = "a refused phrase that gave a result";
        }
        veltron_result_free(result);
    }
    veltron_close(recogniser);
    return failure;
}

} // namespace veltron::fuzz
