#include "json_model.h"

#include "codepage.h"
#include "cp1251_text.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>

namespace veltron::cli {
namespace {

constexpr std::size_t kTextsPerWord = 1 + kCaseCount; // the stem, then one ending per case
constexpr int kJsonIndent = 2;

// Where a value stands in the document, as a path such as "templates[2].elements[0].code".
class TPlace {
public:
    TPlace() = default;

    [[nodiscard]] TPlace Key(std::string_view key) const {
        return TPlace(path_.empty() ? std::string(key) : path_ + "." + std::string(key));
    }
    [[nodiscard]] TPlace Index(std::size_t index) const { return TPlace(path_ + "[" + std::to_string(index) + "]"); }
    [[nodiscard]] std::string Message(const std::string& problem) const {
        return path_.empty() ? problem : path_ + ": " + problem;
    }
    [[noreturn]] void Fail(const std::string& problem) const { throw TJsonModelError(Message(problem)); }

private:
    explicit TPlace(std::string path) : path_(std::move(path)) {}
    std::string path_;
};

// Built by appending: GCC 12 warns falsely (-Wrestrict) about "literal" + std::string temporaries.
std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted += text;
    quoted += '"';
    return quoted;
}

// "\"a\"", "\"a\" or \"b\"", "\"a\", \"b\" or \"c\"" (or with another conjunction).
std::string KeyList(std::initializer_list<std::string_view> keys, std::string_view conjunction = "or") {
    std::string list;
    std::size_t index = 0;
    for (const auto key : keys) {
        if (index + 1 == keys.size() && index > 0) {
            list += ' ';
            list += conjunction;
            list += ' ';
        } else if (index > 0) {
            list += ", ";
        }
        list += Quoted(key);
        ++index;
    }
    return list;
}

void ExpectObject(const TJson& value, const TPlace& place, std::initializer_list<std::string_view> keys) {
    if (!value.is_object()) {
        place.Fail(std::string("expected an object with ") + (keys.size() == 1 ? "the key " : "the keys ") +
                   KeyList(keys, "and"));
    }
    for (const auto& member : value.items()) {
        if (std::find(keys.begin(), keys.end(), member.key()) == keys.end()) {
            place.Key(member.key()).Fail("unknown key; expected " + KeyList(keys));
        }
    }
}

const TJson* FindMember(const TJson& object, std::string_view key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

const TJson& RequireMember(const TJson& object, std::string_view key, const TPlace& place) {
    if (const TJson* member = FindMember(object, key)) {
        return *member;
    }
    place.Fail("missing key " + Quoted(key));
}

const TJson::array_t& ExpectArray(const TJson& value, const TPlace& place, std::string_view ofWhat) {
    if (!value.is_array()) {
        place.Fail("expected an array of " + std::string(ofWhat));
    }
    return value.get_ref<const TJson::array_t&>();
}

enum class TTextKind { Any, VerbForm };

std::string ExpectText(const TJson& value, const TPlace& place, TTextKind kind) {
    if (!value.is_string()) {
        place.Fail("expected a text (a JSON string)");
    }
    const auto& utf8 = value.get_ref<const std::string&>();
    if (utf8.find('\0') != std::string::npos) {
        place.Fail("U+0000 cannot be stored: the files end every text at a zero byte");
    }
    if (kind == TTextKind::VerbForm && utf8.find_first_of("\r\n") != std::string::npos) {
        place.Fail("a verb form cannot hold a line break: the file keeps one verb form per line");
    }
    auto converted = ToCp1251(utf8);
    if (!converted.Bytes) {
        place.Fail(converted.Problem);
    }
    return std::move(*converted.Bytes);
}

std::uint8_t ExpectByte(const TJson& value, const TPlace& place) {
    constexpr std::uint64_t kMaxByte = 255;
    if (value.is_number_unsigned() && value.get<std::uint64_t>() <= kMaxByte) {
        return static_cast<std::uint8_t>(value.get<std::uint64_t>());
    }
    if (value.is_number_integer() && !value.is_number_unsigned() && value.get<std::int64_t>() == 0) {
        return 0; // "-0"
    }
    place.Fail("expected an integer from 0 to 255");
}

void ExpectAtMost(std::size_t count, std::size_t limit, const TPlace& place, std::string_view what) {
    if (count > limit) {
        place.Fail("more than " + std::to_string(limit) + " " + std::string(what) + " (" + std::to_string(count) +
                   "): a template file counts them in one byte");
    }
}

TElement ElementFromJson(const TJson& value, const TPlace& place) {
    ExpectObject(value, place, {"code", "param"});
    const TJson& code = RequireMember(value, "code", place);
    const TJson& param = RequireMember(value, "param", place);
    TElement element;
    element.Code = ExpectByte(code, place.Key("code"));
    element.Param = ExpectText(param, place.Key("param"), TTextKind::Any);
    return element;
}

TTemplate TemplateFromJson(const TJson& value, const TPlace& place) {
    ExpectObject(value, place, {"elements", "auxText"});
    const TPlace elementsPlace = place.Key("elements");
    const auto& elements = ExpectArray(RequireMember(value, "elements", place), elementsPlace, "elements");
    ExpectAtMost(elements.size(), kMaxElements, elementsPlace, "elements");
    TTemplate tmpl;
    tmpl.Elements.reserve(elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i) {
        tmpl.Elements.push_back(ElementFromJson(elements[i], elementsPlace.Index(i)));
    }
    if (const TJson* auxText = FindMember(value, "auxText")) {
        tmpl.AuxText = ExpectText(*auxText, place.Key("auxText"), TTextKind::Any);
    }
    return tmpl;
}

// One word of an object: the stem into firstSlot, the six endings into the slots after it.
void WordFromJson(const TJson& value, const TPlace& place, TItem& item, std::size_t firstSlot) {
    const std::string shape = std::to_string(kTextsPerWord) + " texts (the stem, then the six endings in case order)";
    const auto& texts = ExpectArray(value, place, shape);
    if (texts.size() != kTextsPerWord) {
        place.Fail("expected an array of " + shape + ", got " + std::to_string(texts.size()));
    }
    for (std::size_t i = 0; i < kTextsPerWord; ++i) {
        item.at(firstSlot + i) = ExpectText(texts[i], place.Index(i), TTextKind::Any);
    }
}

TItem ItemFromJson(const TJson& value, const TPlace& place) {
    ExpectObject(value, place, {"prefix", "main"});
    const TJson& main = RequireMember(value, "main", place);
    TItem item{};
    if (const TJson* prefix = FindMember(value, "prefix")) {
        WordFromJson(*prefix, place.Key("prefix"), item, kPrefixStemSlot);
    }
    WordFromJson(main, place.Key("main"), item, kMainStemSlot);
    return item;
}

TJson WordToJson(const TItemList& items, std::size_t index, std::size_t firstSlot) {
    TJson texts = TJson::array();
    for (std::size_t i = 0; i < kTextsPerWord; ++i) {
        texts.push_back(Cp1251ToUtf8(items.Slot(index, firstSlot + i)));
    }
    return texts;
}

// Finds the first key that stands twice in one object while the parser reads the document; the
// parsed document would silently keep only one of the two values.
class TDuplicateKeyFinder {
public:
    bool operator()(int /*depth*/, TJson::parse_event_t event, TJson& parsed) {
        using Event = TJson::parse_event_t;
        switch (event) {
        case Event::object_start:
        case Event::array_start:
            frames_.push_back({event == Event::object_start, {}, {}, 0});
            break;
        case Event::key:
            OnKey(parsed.get<std::string>());
            break;
        case Event::object_end:
        case Event::array_end:
            frames_.pop_back();
            OnValueDone();
            break;
        case Event::value:
            OnValueDone();
            break;
        }
        return true;
    }

    // The message for the first duplicate key, if there is one.
    [[nodiscard]] const std::optional<std::string>& Duplicate() const { return duplicate_; }

private:
    struct TFrame {
        bool IsObject;
        std::vector<std::string> Keys; // of an object, in document order
        std::string CurrentKey;
        std::size_t CurrentIndex; // of an array: the index of the element being read
    };

    void OnKey(std::string key) {
        TFrame& frame = frames_.back();
        const bool seen = std::find(frame.Keys.begin(), frame.Keys.end(), key) != frame.Keys.end();
        frame.CurrentKey = key;
        if (seen && !duplicate_) {
            duplicate_ = CurrentPlace().Message("the key appears twice in one object");
        }
        if (!seen) {
            frame.Keys.push_back(std::move(key));
        }
    }

    void OnValueDone() {
        if (!frames_.empty() && !frames_.back().IsObject) {
            ++frames_.back().CurrentIndex;
        }
    }

    [[nodiscard]] TPlace CurrentPlace() const {
        TPlace place;
        for (const TFrame& frame : frames_) {
            place = frame.IsObject ? place.Key(frame.CurrentKey) : place.Index(frame.CurrentIndex);
        }
        return place;
    }

    std::vector<TFrame> frames_;
    std::optional<std::string> duplicate_;
};

} // namespace

TJson TemplatesToJson(const std::vector<std::string>& verbs, const std::vector<TTemplate>& templates) {
    TJson verbsJson = TJson::array();
    for (const auto& verb : verbs) {
        verbsJson.push_back(Cp1251ToUtf8(verb));
    }
    TJson templatesJson = TJson::array();
    for (const auto& tmpl : templates) {
        TJson elements = TJson::array();
        for (const auto& element : tmpl.Elements) {
            TJson elementJson = TJson::object();
            elementJson["code"] = element.Code;
            elementJson["param"] = Cp1251ToUtf8(element.Param);
            elements.push_back(std::move(elementJson));
        }
        TJson templateJson = TJson::object();
        templateJson["elements"] = std::move(elements);
        templateJson["auxText"] = Cp1251ToUtf8(tmpl.AuxText);
        templatesJson.push_back(std::move(templateJson));
    }
    TJson document = TJson::object();
    document["verbs"] = std::move(verbsJson);
    document["templates"] = std::move(templatesJson);
    return document;
}

TJson DictionaryToJson(const TItemList& items) {
    TJson objects = TJson::array();
    for (std::size_t i = 0; i < items.size(); ++i) {
        TJson object = TJson::object();
        object["prefix"] = WordToJson(items, i, kPrefixStemSlot);
        object["main"] = WordToJson(items, i, kMainStemSlot);
        objects.push_back(std::move(object));
    }
    TJson document = TJson::object();
    document["objects"] = std::move(objects);
    return document;
}

TJson ParseJson(std::string_view text) {
    TDuplicateKeyFinder finder;
    TJson document;
    try {
        document = TJson::parse(text.begin(), text.end(), std::ref(finder));
    } catch (const TJson::parse_error& error) {
        // what() is "[json.exception.parse_error.101] parse error at line 1, column 2: ..."
        const std::string_view message = error.what();
        const auto tagEnd = message.find("] ");
        throw TJsonModelError("not valid JSON: " +
                              std::string(tagEnd == std::string_view::npos ? message : message.substr(tagEnd + 2)));
    }
    if (finder.Duplicate()) {
        throw TJsonModelError(*finder.Duplicate());
    }
    return document;
}

TTemplateFileContent TemplatesFromJson(const TJson& document) {
    const TPlace root;
    ExpectObject(document, root, {"verbs", "templates"});
    const TPlace verbsPlace = root.Key("verbs");
    const TPlace templatesPlace = root.Key("templates");
    const auto& verbs = ExpectArray(RequireMember(document, "verbs", root), verbsPlace, "verb forms (texts)");
    const auto& templates = ExpectArray(RequireMember(document, "templates", root), templatesPlace, "templates");
    ExpectAtMost(templates.size(), kMaxTemplates, templatesPlace, "templates");

    TTemplateFileContent content;
    content.Verbs.reserve(verbs.size());
    for (std::size_t i = 0; i < verbs.size(); ++i) {
        content.Verbs.push_back(ExpectText(verbs[i], verbsPlace.Index(i), TTextKind::VerbForm));
    }
    content.Templates.reserve(templates.size());
    for (std::size_t i = 0; i < templates.size(); ++i) {
        content.Templates.push_back(TemplateFromJson(templates[i], templatesPlace.Index(i)));
    }
    return content;
}

std::vector<TItem> DictionaryFromJson(const TJson& document) {
    const TPlace root;
    ExpectObject(document, root, {"objects"});
    const TPlace objectsPlace = root.Key("objects");
    const auto& objects = ExpectArray(RequireMember(document, "objects", root), objectsPlace, "objects");
    std::vector<TItem> items;
    items.reserve(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        items.push_back(ItemFromJson(objects[i], objectsPlace.Index(i)));
    }
    return items;
}

std::string DumpDocument(const TJson& document) {
    return document.dump(kJsonIndent, ' ', false, TJson::error_handler_t::strict) + "\n";
}

} // namespace veltron::cli
