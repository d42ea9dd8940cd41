/*
 * Turns vocabulary data into JSON text and back. Writing goes through one indenting writer, which
 * passes the text to the stream in large pieces. Templates are read into a tree, which the Expect
 * functions check step by step while its texts become Windows-1251, with the place in the document
 * at hand for the message. A dictionary arrives as parser events instead: those of one object are
 * gathered and turned directly into a record of zero-ended texts or, failing that, sent through
 * the tree checks. The records are joined into one buffer at the end.
 */
#include "cli/json_model.h"

#include "core/codepage.h"
#include "jsonio/utf8_text.h"
#include "result/result_json.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ostream>
#include <utility>

namespace veltron::cli {
namespace {

constexpr std::size_t kTextsPerWord = 1 + kCaseCount; // the stem, then one ending per case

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
        // The last key is joined by the conjunction, but only if another stands before it: of
        // three keys, index 1 gets a comma and index 2 the conjunction, while a single key gets
        // neither.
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

// Checks the kind and then the key names, but not that a key is there: that is left to
// RequireMember, and an optional key goes through FindMember. Fail throws, so code after a check
// may rely on it.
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

// Null means that the key is absent; a member whose value is the JSON null still gives a pointer.
// The pointer leads into object and is good only as long as the tree lives unchanged.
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

// Returns the array inside value, not a copy, so value must outlive the reference. ofWhat is used
// only in the message.
const TJson::array_t& ExpectArray(const TJson& value, const TPlace& place, std::string_view ofWhat) {
    if (!value.is_array()) {
        place.Fail("expected an array of " + std::string(ofWhat));
    }
    return value.get_ref<const TJson::array_t&>();
}

enum class TTextKind { Any, VerbForm };

// Gives the text in Windows-1251, as the files hold it. The byte searches on the UTF-8 text are
// exact, because a zero byte, CR or LF is never part of a longer UTF-8 sequence.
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
    // Bytes is empty when the text cannot be converted, and Problem then holds the reason for the
    // message.
    auto converted = ConvertUtf8ToCp1251(utf8);
    if (!converted.Bytes) {
        place.Fail(converted.Problem);
    }
    return std::move(*converted.Bytes);
}

// Takes integers only: 255 passes, while 256, -1 and 1.0 are refused. The range is tested on the
// 64-bit value, since a cast made first would turn 256 into 0.
std::uint8_t ExpectByte(const TJson& value, const TPlace& place) {
    constexpr std::uint64_t kMaxByte = 255;
    if (value.is_number_unsigned() && value.get<std::uint64_t>() <= kMaxByte) {
        return static_cast<std::uint8_t>(value.get<std::uint64_t>());
    }
    // The JSON library keeps a number with a minus sign as a signed integer, so this zero does not
    // pass the unsigned test above.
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
    // Both members are looked up before either value is checked, so {"code": 999} is refused for
    // the missing "param" and not for the number.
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
    // The count is checked before the first element is converted, so an overlong array is refused
    // as a whole and not for a fault in one of its elements.
    ExpectAtMost(elements.size(), kMaxElements, elementsPlace, "elements");
    TTemplate tmpl;
    tmpl.Elements.reserve(elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i) {
        tmpl.Elements.push_back(ElementFromJson(elements[i], elementsPlace.Index(i)));
    }
    // "auxText" may be left out; AuxText then stays as the new template has it.
    if (const TJson* auxText = FindMember(value, "auxText")) {
        tmpl.AuxText = ExpectText(*auxText, place.Key("auxText"), TTextKind::Any);
    }
    return tmpl;
}

// One word of an object: the stem into firstSlot, the six endings into the slots after it.
void WordFromJson(const TJson& value, const TPlace& place, TItem& item, std::size_t firstSlot) {
    const std::string shape = std::to_string(kTextsPerWord) + " texts (the stem, then the six endings in case order)";
    const auto& texts = ExpectArray(value, place, shape);
    // The exact length matters because a text's position is its meaning: with six texts the last
    // case would lack its ending, and with eight there would be no slot of this word for the last.
    if (texts.size() != kTextsPerWord) {
        place.Fail("expected an array of " + shape + ", got " + std::to_string(texts.size()));
    }
    for (std::size_t i = 0; i < kTextsPerWord; ++i) {
        item.at(firstSlot + i) = ExpectText(texts[i], place.Index(i), TTextKind::Any);
    }
}

TItem ItemFromJson(const TJson& value, const TPlace& place) {
    ExpectObject(value, place, {"prefix", "main"});
    // Looked up before the prefix is read, so a missing "main" is reported ahead of a fault inside
    // "prefix".
    const TJson& main = RequireMember(value, "main", place);
    // Value-initialised, so that the prefix slots hold empty texts when the object has no
    // "prefix"; ReadCommonShape writes seven zero bytes for the same case.
    TItem item{};
    if (const TJson* prefix = FindMember(value, "prefix")) {
        WordFromJson(*prefix, place.Key("prefix"), item, kPrefixStemSlot);
    }
    WordFromJson(main, place.Key("main"), item, kMainStemSlot);
    return item;
}

// Writes JSON indented as the JSON library does (two spaces a level, "key": value, empty
// containers as [] and {}), into a buffer that goes to the stream whenever it has grown large.
class TIndentedWriter {
public:
    explicit TIndentedWriter(std::ostream& out) : out_(out) {}
    TIndentedWriter(const TIndentedWriter&) = delete;
    TIndentedWriter& operator=(const TIndentedWriter&) = delete;
    TIndentedWriter(TIndentedWriter&&) = delete;
    TIndentedWriter& operator=(TIndentedWriter&&) = delete;
    // Does not write the rest of the buffer: without a call of Finish, whatever came after the
    // last drain is lost.
    ~TIndentedWriter() = default;

    void BeginObject() { Begin('{'); }
    void EndObject() { End('}'); }
    void BeginArray() { Begin('['); }
    void EndArray() { End(']'); }
    // Must be followed by exactly one value (a text, a number, an object or an array), which then
    // stands on the same line. The key is written without escaping.
    void Key(std::string_view key) {
        NextMember();
        buffer_ += '"';
        buffer_ += key; // the keys are the format's own, plain ASCII
        buffer_ += "\": ";
        afterKey_ = true;
    }
    // Takes Windows-1251 bytes, not UTF-8; AppendJsonString does the quoting.
    void String(std::string_view cp1251) {
        NextMember();
        AppendJsonString(buffer_, cp1251);
    }
    void Number(unsigned number) {
        NextMember();
        buffer_ += std::to_string(number);
    }
    // The final line end, and everything to the stream.
    void Finish() {
        buffer_ += '\n';
        Drain();
    }

private:
    // Checked only when a bracket closes, so a long array of plain texts, such as the verbs, stays
    // in the buffer until its end and a piece may be larger than this.
    static constexpr std::size_t kDrainAt = std::size_t{256} * 1024;

    // An open object or array; Empty holds until its first member is written and decides on the
    // comma before a member and on the line end before the closing bracket.
    struct TLevel {
        bool Empty = true;
    };

    void Begin(char bracket) {
        // Comes before the push, because the bracket is a member of the enclosing level: the comma
        // and the indentation are that level's.
        NextMember();
        buffer_ += bracket;
        levels_.push_back({});
    }
    void End(char bracket) {
        const bool empty = levels_.back().Empty;
        // The level is taken off before NewLine, so that the closing bracket is indented like the
        // line that opened it. An empty level gets no line end, which gives [] and {}.
        levels_.pop_back();
        if (!empty) {
            NewLine();
        }
        buffer_ += bracket;
        if (buffer_.size() >= kDrainAt) {
            Drain();
        }
    }
    // Before a value or a key: the separator and the indentation, unless a key has just been written.
    void NextMember() {
        if (afterKey_) {
            afterKey_ = false;
            return;
        }
        // The root value has no enclosing level and so gets neither comma nor line end before it.
        if (levels_.empty()) {
            return;
        }
        if (!levels_.back().Empty) {
            buffer_ += ',';
        }
        levels_.back().Empty = false;
        NewLine();
    }
    void NewLine() {
        // One line end and two spaces a level: at depth 2 the length is 5, a line end and four
        // spaces. indentation_ grows through the sizes 1, 3, 5 and so on, so it meets every such
        // length exactly.
        const std::size_t length = 1 + levels_.size() * 2;
        while (indentation_.size() < length) {
            indentation_ += indentation_.empty() ? "\n" : "  ";
        }
        buffer_.append(indentation_, 0, length);
    }
    void Drain() {
        // A failed write is not reported here; it stays in the stream's state, and the buffer is
        // emptied all the same.
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
    }

    std::ostream& out_;
    std::string buffer_;
    std::vector<TLevel> levels_;
    std::string indentation_; // a line end and spaces, as deep as the deepest level so far
    // Set by Key and cleared by the value after it, which therefore skips the comma and the
    // indentation.
    bool afterKey_ = false;
};

// The records of the objects read so far, in blocks, so that growing never copies them; handed
// over to the list in one buffer at the end.
class TRecordBlocks {
public:
    void Append(std::string_view record) {
        // A record is not split between blocks: if 4 bytes are free and the record has 30, a new
        // block is begun and the 4 stay unused. As the room is reserved beforehand, the append
        // below does not move the block's bytes. A record larger than kBlockSize gets a block of
        // its own size.
        if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < record.size()) {
            blocks_.emplace_back();
            blocks_.back().reserve(std::max(kBlockSize, record.size()));
        }
        blocks_.back() += record;
        size_ += record.size();
        ++records_;
    }

    // The list of the records; each block is released as soon as it is copied.
    [[nodiscard]] TItemList TakeList() && {
        // The buffer has kRecordPadding bytes beyond the records; the list is told both sizes, so
        // that the padding is not counted as record data.
        const std::size_t capacity = size_ + kRecordPadding;
        TByteBuffer buffer = NewByteBuffer(capacity);
        char* next = buffer.get();
        for (std::string& block : blocks_) {
            next = std::copy(block.begin(), block.end(), next);
            // A swap with an empty string gives the memory back, whereas clear() would keep the
            // capacity and hold the records in memory twice until the end.
            std::string().swap(block);
        }
        return TItemList::FromRecords(std::move(buffer), size_, capacity, records_);
    }

private:
    static constexpr std::size_t kBlockSize = std::size_t{4} * 1024 * 1024;

    std::vector<std::string> blocks_;
    // Bytes in all blocks together, the zero bytes that end the texts included.
    std::size_t size_ = 0;
    std::size_t records_ = 0;
};

// One object of the dictionary from its recorded events: the common shape, every text valid, is
// converted straight into the record; anything else is built as a tree and checked as such, which
// names the fault exactly.
class TObjectReader {
public:
    // False when the events are not of the common shape or a text is refused.
    bool ReadCommonShape(const std::vector<TJsonEvent>& events, std::size_t count, std::string& record) {
        // Emptied and not made anew, so that their room serves the next object. A failed call may
        // leave half a word here, which this removes.
        prefix_.clear();
        main_.clear();
        std::size_t i = 0;
        // count is the bound, not events.size(): the vector may hold entries beyond it, left from
        // an earlier, longer object.
        if (count < 2 || events[i++].Kind != TJsonEventKind::ObjectStart) {
            return false;
        }
        bool seenPrefix = false;
        bool seenMain = false;
        while (i < count && events[i].Kind == TJsonEventKind::Key) {
            const std::string& key = events[i++].Text;
            // The two keys may come in either order, but a second one of the same name is not the
            // common shape.
            const bool isPrefix = key == "prefix" && !seenPrefix;
            const bool isMain = key == "main" && !seenMain;
            if ((!isPrefix && !isMain) || !ReadWord(events, count, i, isPrefix ? prefix_ : main_)) {
                return false;
            }
            (isPrefix ? seenPrefix : seenMain) = true;
        }
        // Exactly the closing event must be left. An object with "main" alone has 12 events: two
        // for its braces, one key, two brackets and seven texts; with "prefix" there are 22.
        if (!seenMain || i + 1 != count || events[i].Kind != TJsonEventKind::ObjectEnd) {
            return false;
        }
        record.clear();
        if (seenPrefix) {
            record += prefix_;
        } else {
            // Seven empty texts, each just its zero byte, because a record has the prefix's texts
            // in front even when there is no prefix.
            record.append(kTextsPerWord, '\0');
        }
        record += main_;
        return true;
    }

private:
    // [seven texts] at events[i], each converted and ended by 00 into word.
    static bool ReadWord(const std::vector<TJsonEvent>& events, std::size_t count, std::size_t& i, std::string& word) {
        // The array takes nine events, its two brackets and seven texts. Testing for all of them
        // here lets the loop below read on without a bound check. On failure i and word are left
        // as they are, and the caller gives up both.
        if (i + kTextsPerWord + 2 > count || events[i++].Kind != TJsonEventKind::ArrayStart) {
            return false;
        }
        for (std::size_t text = 0; text < kTextsPerWord; ++text) {
            const TJsonEvent& event = events[i++];
            // A zero byte inside a text would read as its end and shift every text after it in the
            // record, so it is refused here and the tree check words the message.
            if (event.Kind != TJsonEventKind::String || event.Text.find('\0') != std::string::npos ||
                !AppendUtf8AsCp1251(event.Text, word)) {
                return false;
            }
            word += '\0';
        }
        return events[i++].Kind == TJsonEventKind::ArrayEnd;
    }

    std::string prefix_;
    std::string main_;
};

// Reads {"objects": [...]} one object at a time into records. The refusals come in the order in
// which a check of the whole document would find them: the root's shape and its keys, the key
// "objects" and its array, then the first object that does not fit.
class TDictionaryReader : public TJsonConsumer {
public:
    // Sorts events by depth: the root is level 0, its keys and their values level 1, and the
    // entries of the array level 2 and deeper. Refusals are kept and not thrown, so that the
    // reading goes on to the end of the text and Take can choose among them.
    void Consume(TJsonEvent& event) override {
        if (event.Level >= kObjectLevel && inObjects_) {
            Record(event);
            return;
        }
        switch (event.Level) {
        case 0:
            if (event.Kind != TJsonEventKind::ObjectStart && event.Kind != TJsonEventKind::ObjectEnd) {
                SetOnce(rootError_, R"(expected an object with the key "objects")");
            }
            return;
        case 1:
            OnRootMember(event);
            return;
        default:
            return; // inside a value that is refused anyway
        }
    }

    // The objects, or the refusal.
    [[nodiscard]] TItemList Take() && {
        // The order of these checks, not that of the document, decides: {"objects": 5, "x": 1} is
        // refused for the unknown key "x", though the wrong value stands first.
        for (const auto* error : {&rootError_, &unknownKey_}) {
            if (*error) {
                throw TJsonModelError(**error);
            }
        }
        if (!seenObjects_) {
            throw TJsonModelError(R"(missing key "objects")");
        }
        for (const auto* error : {&objectsError_, &objectError_}) {
            if (*error) {
                throw TJsonModelError(**error);
            }
        }
        return std::move(blocks_).TakeList();
    }

private:
    static constexpr std::size_t kObjectLevel = 2;

    // Keeps the first message, so that later faults of the same sort do not replace it.
    static void SetOnce(std::optional<std::string>& error, std::string message) {
        if (!error) {
            error = std::move(message);
        }
    }

    void OnRootMember(const TJsonEvent& event) {
        switch (event.Kind) {
        case TJsonEventKind::Key:
            // Remembered until the value arrives, since the event of a value does not carry its
            // key.
            nextIsObjects_ = event.Text == "objects";
            if (nextIsObjects_) {
                seenObjects_ = true;
            } else {
                SetOnce(unknownKey_, TPlace().Key(event.Text).Message(R"(unknown key; expected "objects")"));
            }
            return;
        case TJsonEventKind::ArrayStart:
            // Only the array under "objects" opens the way to Record; the contents of an array
            // under another key are passed over in Consume.
            inObjects_ = nextIsObjects_;
            return;
        case TJsonEventKind::ArrayEnd:
            inObjects_ = false;
            return;
        default:
            // A text, number or other plain value, or the start of an object, stands where the
            // array belongs. The flag is then cleared, so that the end of that object is not taken
            // for another value.
            if (nextIsObjects_ && event.Kind != TJsonEventKind::ObjectEnd) {
                SetOnce(objectsError_, "objects: expected an array of objects");
            }
            nextIsObjects_ = false;
            return;
        }
    }

    // Collects the events of one object; an object is complete with the event at its own level
    // that is not a start.
    void Record(TJsonEvent& event) {
        if (objectError_) {
            return; // one refusal is enough; the rest is only read for faults of the text
        }
        // Entries are reused from object to object, so the vector grows only to the event count of
        // the longest object recorded.
        if (recorded_ == events_.size()) {
            events_.emplace_back();
        }
        TJsonEvent& recorded = events_[recorded_++];
        recorded.Kind = event.Kind;
        recorded.Level = event.Level;
        recorded.Boolean = event.Boolean;
        recorded.Integer = event.Integer;
        recorded.Unsigned = event.Unsigned;
        recorded.Float = event.Float;
        // Swapped and not copied: the text moves over without an allocation, and the parser's
        // event gets the old string with its room. The caller's event no longer holds its text
        // after this.
        recorded.Text.swap(event.Text);
        // A plain value in the array, as in [5], is complete with its single event; ReadObject
        // then refuses it through the tree.
        const bool complete = event.Level == kObjectLevel && event.Kind != TJsonEventKind::ObjectStart &&
                              event.Kind != TJsonEventKind::ArrayStart;
        if (complete) {
            ReadObject();
            recorded_ = 0;
            ++objectIndex_;
        }
    }

    void ReadObject() {
        // The fast way gives no reason when it fails, so the same events are replayed into a tree,
        // whose checks either name the fault or yield the item.
        if (reader_.ReadCommonShape(events_, recorded_, record_)) {
            blocks_.Append(record_);
            return;
        }
        TJsonTreeBuilder builder;
        for (std::size_t i = 0; i < recorded_; ++i) {
            builder.Consume(events_[i]);
        }
        try {
            const TItem item = ItemFromJson(builder.Take(), TPlace().Key("objects").Index(objectIndex_));
            record_.clear();
            // Same layout as the fast way makes: the texts in slot order, each ended by a zero
            // byte.
            for (const std::string& text : item) {
                record_ += text;
                record_ += '\0';
            }
            blocks_.Append(record_);
        } catch (const TJsonModelError& error) {
            // Kept for Take; from here on Record ignores events, so no further object is read.
            objectError_ = error.what();
        }
    }

    std::optional<std::string> rootError_;
    std::optional<std::string> unknownKey_;
    std::optional<std::string> objectsError_;
    std::optional<std::string> objectError_;
    bool seenObjects_ = false;
    bool nextIsObjects_ = false;
    bool inObjects_ = false;
    std::vector<TJsonEvent> events_; // of the object being read; kept, so that their texts keep their room
    std::size_t recorded_ = 0;
    // Counts from 0 and is raised after ReadObject, so that a message names the object's own
    // position in the array.
    std::size_t objectIndex_ = 0;
    TObjectReader reader_;
    std::string record_;
    TRecordBlocks blocks_;
};

void ThrowFault(const std::optional<std::string>& fault) {
    if (fault) {
        throw TJsonModelError(*fault);
    }
}

// The seven texts of one word, taken off the front of a record (each text ends at its 00).
void WriteWord(TIndentedWriter& writer, std::string_view& record) {
    // Needs seven zero-ended texts at the front of record. From "a", 00, "b", 00 the first pass
    // finds end at 1, writes "a" and removes 2 bytes. The caller's view moves along, so a second
    // call goes on with the next word.
    writer.BeginArray();
    for (std::size_t i = 0; i < kTextsPerWord; ++i) {
        const std::size_t end = record.find('\0');
        writer.String(record.substr(0, end));
        record.remove_prefix(end + 1);
    }
    writer.EndArray();
}
} // namespace

void WriteTemplatesJson(std::ostream& out, const std::vector<std::string>& verbs,
                        const std::vector<TTemplate>& templates) {
    TIndentedWriter writer(out);
    writer.BeginObject();
    writer.Key("verbs");
    writer.BeginArray();
    for (const auto& verb : verbs) {
        writer.String(verb);
    }
    writer.EndArray();
    writer.Key("templates");
    writer.BeginArray();
    for (const auto& tmpl : templates) {
        writer.BeginObject();
        writer.Key("elements");
        writer.BeginArray();
        for (const auto& element : tmpl.Elements) {
            writer.BeginObject();
            writer.Key("code");
            writer.Number(element.Code);
            writer.Key("param");
            writer.String(element.Param);
            writer.EndObject();
        }
        writer.EndArray();
        // Written even when empty, although the reading accepts a template without it.
        writer.Key("auxText");
        writer.String(tmpl.AuxText);
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    writer.Finish();
}

void WriteDictionaryJson(std::ostream& out, const TItemList& items) {
    TIndentedWriter writer(out);
    writer.BeginObject();
    writer.Key("objects");
    writer.BeginArray();
    for (std::size_t i = 0; i < items.size(); ++i) {
        writer.BeginObject();
        std::string_view record = items.Record(i); // the prefix's texts, then the main word's
        // Also written for an object without a prefix, as seven empty texts; reading them back
        // gives the same record as leaving the key out.
        writer.Key("prefix");
        WriteWord(writer, record);
        writer.Key("main");
        WriteWord(writer, record);
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    writer.Finish();
}

TTemplateFileContent ReadTemplatesJson(TJsonInput& input) {
    TJsonTreeBuilder builder;
    // Comes before Take, so that a fault of the text is reported ahead of any value that does not
    // fit the format.
    ThrowFault(ReadJson(input, builder));
    return TemplatesFromJson(builder.Take());
}

TItemList ReadDictionaryJson(TJsonInput& input) {
    TDictionaryReader reader;
    ThrowFault(ReadJson(input, reader));
    // Take may be called only on a reader that is given up, since it moves the records out.
    return std::move(reader).Take();
}

TJson ParseJson(std::string_view text) {
    TJsonInput input = TJsonInput::FromText(text);
    TJsonTreeBuilder builder;
    ThrowFault(ReadJson(input, builder));
    return builder.Take();
}

TTemplateFileContent TemplatesFromJson(const TJson& document) {
    const TPlace root;
    ExpectObject(document, root, {"verbs", "templates"});
    const TPlace verbsPlace = root.Key("verbs");
    const TPlace templatesPlace = root.Key("templates");
    // Both arrays are found and the templates counted before any entry is converted, so a missing
    // "templates" is reported ahead of a bad verb form.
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

} // namespace veltron::cli
