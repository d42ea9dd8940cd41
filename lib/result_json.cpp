#include "result_json.h"

#include "codepage.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace veltron {
namespace {

// The JSON form of one byte's character, at most six bytes ("\u001f").
// Eight bytes in all, so that a character is copied with one 8-byte move.
struct TJsonCharacter {
    std::array<char, 7> Bytes;
    std::uint8_t Length;
};
static_assert(sizeof(TJsonCharacter) == 8);

TJsonCharacter Escaped(std::string_view text) {
    TJsonCharacter character{};
    text.copy(character.Bytes.data(), text.size());
    character.Length = static_cast<std::uint8_t>(text.size());
    return character;
}

// As the JSON library writes strings: the short escapes where JSON has them, \u00XX (small hex
// digits) for the other control characters, everything else in UTF-8.
TJsonCharacter JsonCharacterOf(unsigned char byte) {
    switch (byte) {
    case '"':
        return Escaped("\\\"");
    case '\\':
        return Escaped("\\\\");
    case '\b':
        return Escaped("\\b");
    case '\f':
        return Escaped("\\f");
    case '\n':
        return Escaped("\\n");
    case '\r':
        return Escaped("\\r");
    case '\t':
        return Escaped("\\t");
    default:
        break;
    }
    if (byte < 0x20) {
        constexpr std::string_view kHex = "0123456789abcdef";
        const std::array<char, 6> unicode{'\\', 'u', '0', '0', kHex[byte >> 4U], kHex[byte & 0x0FU]};
        return Escaped(std::string_view(unicode.data(), unicode.size()));
    }
    return Escaped(Cp1251ToUtf8(std::string_view(reinterpret_cast<const char*>(&byte), 1)));
}

const std::array<TJsonCharacter, 256>& JsonCharacters() {
    static const std::array<TJsonCharacter, 256> table = [] {
        std::array<TJsonCharacter, 256> characters{};
        for (unsigned byte = 0; byte < characters.size(); ++byte) {
            characters[byte] = JsonCharacterOf(static_cast<unsigned char>(byte));
        }
        return characters;
    }();
    return table;
}

void AppendNumber(std::string& out, std::size_t number) {
    std::array<char, 24> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), number);
    out.append(digits.data(), result.ptr);
}

void AppendNumbers(std::string& out, const std::vector<std::size_t>& numbers) {
    out += '[';
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        AppendNumber(out, numbers[i]);
    }
    out += ']';
}

} // namespace

void AppendJsonString(std::string& out, std::string_view cp1251) {
    constexpr std::size_t kBlock = 4096; // bytes converted at a time, so that a long text needs little more room
    const auto& table = JsonCharacters();
    out += '"';
    while (!cp1251.empty()) {
        const std::string_view block = cp1251.substr(0, kBlock);
        cp1251.remove_prefix(block.size());
        // Room for a whole entry from every byte on, cut back to what was written.
        const std::size_t start = out.size();
        out.resize(start + block.size() * sizeof(TJsonCharacter));
        char* next = out.data() + start;
        for (const char byte : block) {
            const TJsonCharacter& character = table[static_cast<unsigned char>(byte)];
            std::memcpy(next, &character, sizeof character);
            next += character.Length;
        }
        out.resize(static_cast<std::size_t>(next - out.data()));
    }
    out += '"';
}

std::string_view OutcomeName(TOutcome outcome) {
    switch (outcome) {
    case TOutcome::NoVerbs:
        return "no-verbs";
    case TOutcome::NoVerbInPhrase:
        return "no-verb-in-phrase";
    case TOutcome::UnknownVerb:
        return "unknown-verb";
    case TOutcome::UnknownWord:
        return "unknown-word";
    case TOutcome::InvalidCombination:
        return "invalid-combination";
    case TOutcome::NoTemplates:
        return "no-templates";
    case TOutcome::Recognised:
        return "recognised";
    case TOutcome::NotRecognised:
        return "not-recognised";
    }
    return "unknown";
}

void TResultJsonWriter::Begin(std::string_view phrase) {
    out_ += "{\"phrase\":";
    AppendJsonString(out_, phrase);
    out_ += ",\"report\":[";
    firstLine_ = true;
}

void TResultJsonWriter::ReportLine(std::string_view line) {
    if (!firstLine_) {
        out_ += ',';
    }
    firstLine_ = false;
    AppendJsonString(out_, line);
}

void TResultJsonWriter::End(TOutcome outcome, const std::vector<std::size_t>& parameters, const TMatch& match) {
    out_ += R"(],"outcome":")";
    out_ += OutcomeName(outcome);
    out_ += R"(","parameters":)";
    AppendNumbers(out_, parameters);
    out_ += R"(,"template":)";
    if (match.Template) {
        AppendNumber(out_, *match.Template);
    } else {
        out_ += "null";
    }
    out_ += R"(,"objects":)";
    AppendNumbers(out_, match.Objects);
    out_ += '}';
}

} // namespace veltron
