#include "result/morphology_json.h"

#include "core/codepage.h"
#include "jsonio/utf8_text.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace veltron {
namespace {

using morphology::TFormsCandidate;
using morphology::TFormsRefusal;
using morphology::TFormsResult;
using morphology::TGender;
using morphology::TVerbReading;
using morphology::TVerbRefusal;
using morphology::TVerbResult;
using TJson = nlohmann::ordered_json;

// The text's words as typed, for naming one in a message.
std::vector<std::string> TypedWords(std::string_view utf8Text) {
    std::vector<std::string> words;
    std::size_t pos = 0;
    while ((pos = utf8Text.find_first_not_of(" \t", pos)) != std::string_view::npos) {
        const std::size_t end = std::min(utf8Text.find_first_of(" \t", pos), utf8Text.size());
        words.emplace_back(utf8Text.substr(pos, end - pos));
        pos = end;
    }
    return words;
}

TJson WordJson(const TItem& item, std::size_t stemSlot) {
    TJson word = TJson::array();
    for (std::size_t i = 0; i <= kCaseCount; ++i) {
        word.push_back(Cp1251ToUtf8(item[stemSlot + i]));
    }
    return word;
}

TJson ObjectJson(const TItem& item) {
    TJson object = TJson::object();
    object["prefix"] = WordJson(item, kPrefixStemSlot);
    object["main"] = WordJson(item, kMainStemSlot);
    return object;
}

void AddLabels(TJson& record, const TShownReading& reading) {
    record["gender"] = GenderName(reading.Gender);
    record["number"] = reading.Gender == TGender::Plural ? "plural" : "singular";
    record["animate"] = reading.Animate;
    record["locative"] = reading.Locative;
    record["guessed"] = reading.Guessed;
}

TJson OptionalText(const std::string& form) {
    return form.empty() ? TJson(nullptr) : TJson(Cp1251ToUtf8(form));
}

TJson VerbJson(const TVerbReading& verb) {
    TJson record = TJson::object();
    record["infinitive"] = Cp1251ToUtf8(verb.Infinitive);
    record["imperative"] = OptionalText(verb.Imperative);
    record["imperativePlural"] = OptionalText(verb.ImperativePlural);
    record["first"] = OptionalText(verb.First);
    record["inclusive"] = OptionalText(verb.Inclusive);
    record["forms"] = TJson::array();
    for (const std::string& form : verb.Forms()) {
        record["forms"].push_back(Cp1251ToUtf8(form));
    }
    record["perfective"] = verb.Perfective;
    record["guessed"] = verb.Guessed;
    return record;
}

} // namespace

std::string GenderName(TGender gender) {
    switch (gender) {
    case TGender::Masculine:
        return "m";
    case TGender::Feminine:
        return "f";
    case TGender::Neuter:
        return "n";
    case TGender::Plural:
        return "pl";
    }
    return "m";
}

std::vector<TShownReading> Readings(const TFormsResult& result) {
    std::vector<TShownReading> readings;
    const auto add = [&readings](const TItem& item, const TFormsCandidate& candidate, bool locative) {
        const bool listed = std::any_of(readings.begin(), readings.end(),
                                        [&item](const TShownReading& shown) { return shown.Item == item; });
        if (!listed) {
            readings.push_back({item, candidate.Gender, candidate.Animate, candidate.Guessed, locative});
        }
    };
    for (const TFormsCandidate& candidate : result.Candidates) {
        add(candidate.Item, candidate, false);
        if (candidate.Locative) {
            add(*candidate.Locative, candidate, true);
        }
    }
    return readings;
}

std::string FormsJson(std::string_view utf8Text, const TFormsResult& result) {
    const std::vector<TShownReading> readings = Readings(result);
    const TShownReading& first = readings.front();
    TJson record = TJson::object();
    record["text"] = std::string(utf8Text);
    record["object"] = ObjectJson(first.Item);
    AddLabels(record, first);
    record["alternatives"] = TJson::array();
    for (std::size_t i = 1; i < readings.size(); ++i) {
        TJson alternative = ObjectJson(readings[i].Item);
        AddLabels(alternative, readings[i]);
        record["alternatives"].push_back(std::move(alternative));
    }
    return record.dump(-1, ' ', false, TJson::error_handler_t::strict);
}

std::string FormsRefusalText(const TFormsResult& result, std::string_view utf8Text) {
    const std::vector<std::string> words = TypedWords(utf8Text);
    const std::string word = result.RefusedWord < words.size() ? words[result.RefusedWord] : std::string();
    switch (*result.Refusal) {
    case TFormsRefusal::Empty:
        return "no word";
    case TFormsRefusal::NotAWord:
        return "word " + std::to_string(result.RefusedWord + 1) +
               " is not a Russian word (only Russian letters, and hyphens inside a word)";
    case TFormsRefusal::TooManyWords:
        return "three words or more: an object is named by one word or two";
    case TFormsRefusal::SeveralNouns:
        return "the first word is neither an adjective nor a noun of the dictionary";
    case TFormsRefusal::NoNoun:
        return "no noun: only adjectives, and none used as a noun";
    case TFormsRefusal::GenderMismatch: {
        // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) of "\"" + a string.
        std::string text = "\"";
        text += PrintableUtf8(CutForMessage(word));
        text += "\" does not agree in gender with the noun";
        return text;
    }
    case TFormsRefusal::NotNominative:
        return "not a nominative; the nominative is \"" + Cp1251ToUtf8(result.Nominative) + "\"";
    case TFormsRefusal::TooLong:
        return "longer than " + std::to_string(morphology::kLongestFormsText) + " characters";
    }
    return "refused";
}

std::string VerbsJson(const TVerbResult& result) {
    TJson record = VerbJson(result.Verbs.front());
    record["alternatives"] = TJson::array();
    for (std::size_t i = 1; i < result.Verbs.size(); ++i) {
        record["alternatives"].push_back(VerbJson(result.Verbs[i]));
    }
    return record.dump(-1, ' ', false, TJson::error_handler_t::strict);
}

std::string VerbRefusalText(TVerbRefusal refusal) {
    switch (refusal) {
    case TVerbRefusal::Empty:
        return "no word";
    case TVerbRefusal::NotAWord:
        return "not one Russian word";
    case TVerbRefusal::NotAnInfinitive:
        return "not an infinitive (it ends in -ть, -ти or -чь, with -ся or -сь after them)";
    }
    return "refused";
}

} // namespace veltron
