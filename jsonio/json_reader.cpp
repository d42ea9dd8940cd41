#include "jsonio/json_reader.h"

#include "jsonio/json_error.h"
#include "jsonio/utf8_text.h"
#include "platform/input_file.h"
#include "storage/storage_error.h"

#include <cstring>
#include <istream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>
#include <unordered_set>

namespace veltron {
namespace {

constexpr std::size_t kChunkSize = std::size_t{256} * 1024;
constexpr int kNumberOverflow = 406; // nlohmann's id for a number that does not fit a double

// An input iterator over TJsonInput, for the JSON library's iterator input.
class TInputIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    TInputIterator() = default;
    explicit TInputIterator(TJsonInput& input) : input_(&input) {}

    reference operator*() const { return input_->Current(); }
    TInputIterator& operator++() {
        input_->Advance();
        return *this;
    }
    // Only the end is ever compared with: an iterator is at the end when its input has no byte left.
    friend bool operator==(const TInputIterator& a, const TInputIterator& b) { return a.AtEnd() == b.AtEnd(); }

private:
    [[nodiscard]] bool AtEnd() const { return input_ == nullptr || input_->AtEnd(); }

    TJsonInput* input_ = nullptr;
};

// The keys of one open object, or the position in one open array.
struct TFrame {
    static constexpr std::size_t kListedKeys = 8; // beyond these, a hash set

    bool IsObject = false;
    std::vector<std::string> Keys;
    std::unordered_set<std::string> KeySet;
    std::string CurrentKey;
    std::size_t Index = 0;

    void Reset(bool isObject) {
        IsObject = isObject;
        Keys.clear();
        KeySet.clear();
        CurrentKey.clear();
        Index = 0;
    }

    // False when the key was there already.
    bool Insert(const std::string& key) {
        if (KeySet.empty() && Keys.size() < kListedKeys) {
            if (std::find(Keys.begin(), Keys.end(), key) != Keys.end()) {
                return false;
            }
            Keys.push_back(key);
            return true;
        }
        if (KeySet.empty()) {
            KeySet.insert(std::make_move_iterator(Keys.begin()), std::make_move_iterator(Keys.end()));
            Keys.clear();
        }
        return KeySet.insert(key).second;
    }
};

// The JSON library's event interface, passing the events on with their level and keeping the
// first fault of the text.
class TSaxReader {
public:
    using TJson = nlohmann::json;

    explicit TSaxReader(TJsonConsumer& consumer) : consumer_(consumer) {}

    bool null() { return Scalar(TJsonEventKind::Null); }
    bool boolean(bool value) {
        event_.Boolean = value;
        return Scalar(TJsonEventKind::Boolean);
    }
    bool number_integer(TJson::number_integer_t value) {
        event_.Integer = value;
        return Scalar(TJsonEventKind::Integer);
    }
    bool number_unsigned(TJson::number_unsigned_t value) {
        event_.Unsigned = value;
        return Scalar(TJsonEventKind::Unsigned);
    }
    bool number_float(TJson::number_float_t value, const TJson::string_t& text) {
        event_.Float = value;
        event_.Text = text;
        return Scalar(TJsonEventKind::Float);
    }
    bool string(TJson::string_t& value) {
        event_.Text.swap(value);
        return Scalar(TJsonEventKind::String);
    }
    bool binary(TJson::binary_t& /*value*/) { return true; } // JSON text has no binary values
    bool start_object(std::size_t /*elements*/) { return Start(true); }
    bool start_array(std::size_t /*elements*/) { return Start(false); }
    bool end_object() { return End(TJsonEventKind::ObjectEnd); }
    bool end_array() { return End(TJsonEventKind::ArrayEnd); }
    bool key(TJson::string_t& key) {
        TFrame& frame = frames_[depth_ - 1];
        if (!frame.Insert(key) && !duplicate_) {
            frame.CurrentKey = key;
            duplicate_ = PlaceOfValue().Message("the key appears twice in one object");
        }
        frame.CurrentKey = key;
        event_.Text.swap(key);
        Emit(TJsonEventKind::Key, depth_);
        return true;
    }
    bool parse_error(std::size_t /*position*/, const std::string& lastToken, const nlohmann::detail::exception& error) {
        if (error.id == kNumberOverflow) {
            fault_ = PlaceOfValue().Message("the number " + CutForMessage(lastToken) + " is too large to read");
            return false;
        }
        // what() is "[json.exception.parse_error.101] parse error at line 1, column 2: ...; last read: '...'"
        std::string message = error.what();
        if (const auto tagEnd = message.find("] "); tagEnd != std::string::npos) {
            message.erase(0, tagEnd + 2);
        }
        if (const auto token = message.rfind(lastToken); token != std::string::npos && !lastToken.empty()) {
            message.replace(token, lastToken.size(), CutForMessage(lastToken));
        }
        fault_ = "not valid JSON: " + message;
        return false;
    }

    [[nodiscard]] std::optional<std::string> Fault() const { return fault_ ? fault_ : duplicate_; }
    [[nodiscard]] const std::optional<std::string>& ParseFault() const { return fault_; }

private:
    void Emit(TJsonEventKind kind, std::size_t level) {
        event_.Kind = kind;
        event_.Level = level;
        consumer_.Consume(event_);
    }

    bool Scalar(TJsonEventKind kind) {
        Emit(kind, depth_);
        ValueDone();
        return true;
    }

    bool Start(bool isObject) {
        Emit(isObject ? TJsonEventKind::ObjectStart : TJsonEventKind::ArrayStart, depth_);
        if (depth_ == frames_.size()) {
            frames_.emplace_back();
        }
        frames_[depth_++].Reset(isObject);
        return true;
    }

    bool End(TJsonEventKind kind) {
        --depth_;
        Emit(kind, depth_);
        ValueDone();
        return true;
    }

    void ValueDone() {
        if (depth_ > 0 && !frames_[depth_ - 1].IsObject) {
            ++frames_[depth_ - 1].Index;
        }
    }

    // The place of the value being read: the current key or index of every open container.
    [[nodiscard]] TPlace PlaceOfValue() const {
        TPlace place;
        for (std::size_t i = 0; i < depth_; ++i) {
            place = frames_[i].IsObject ? place.Key(frames_[i].CurrentKey) : place.Index(frames_[i].Index);
        }
        return place;
    }

    TJsonConsumer& consumer_;
    TJsonEvent event_;
    std::vector<TFrame> frames_;
    std::size_t depth_ = 0;
    std::optional<std::string> fault_;
    std::optional<std::string> duplicate_;
};

bool IsJsonWhitespace(char c) noexcept {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The last character of a number or a literal: a space after it must stay.
bool EndsWord(char c) noexcept {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '+' ||
           c == '-';
}

class TIgnoringConsumer : public TJsonConsumer {
public:
    void Consume(TJsonEvent& /*event*/) override {}
};

} // namespace

TPlace TPlace::Key(std::string_view key) const {
    const std::string shown = CutForMessage(key);
    return TPlace(path_.empty() ? shown : path_ + "." + shown);
}

TPlace TPlace::Index(std::size_t index) const {
    return TPlace(path_ + "[" + std::to_string(index) + "]");
}

std::string TPlace::Message(const std::string& problem) const {
    return path_.empty() ? problem : path_ + ": " + problem;
}

void TPlace::Fail(const std::string& problem) const {
    throw TJsonModelError(Message(problem));
}

TJsonInput::TJsonInput(TReadChunk read) : read_(std::move(read)), buffer_(kChunkSize) {}

TJsonInput::TJsonInput(TOpen open)
    : open_(std::move(open)), read_(open_()), buffer_(kChunkSize), leaveOutWhitespace_(true) {}

TJsonInput TJsonInput::FromFile(const std::string& path) {
    std::error_code failure;
    auto file = std::make_shared<TInputFile>(TInputFile::Open(path, failure));
    if (failure == std::errc::is_a_directory) {
        failure = TFileProblem::NotARegularFile; // a folder is named as no regular file here, as it always was
    }
    if (failure) {
        throw TStorageError(TStorageErrorKind::CannotOpen, "Cannot open file " + path, failure);
    }
    return TJsonInput([file, path]() -> TReadChunk {
        // Every reading starts at the beginning of the one file that was opened.
        std::uint64_t offset = 0;
        return [file, path, offset](char* buffer, std::size_t size) mutable {
            std::error_code readFailure;
            const std::size_t count = file->ReadAt(buffer, size, offset, readFailure);
            if (readFailure) {
                throw TStorageError(TStorageErrorKind::CannotRead, "Cannot read file " + path, readFailure);
            }
            offset += count;
            return count;
        };
    });
}

TJsonInput TJsonInput::FromStream(std::istream& in) {
    return TJsonInput(TReadChunk([&in](char* buffer, std::size_t size) {
        const std::streamsize count = in.rdbuf()->sgetn(buffer, static_cast<std::streamsize>(size));
        return static_cast<std::size_t>(count);
    }));
}

TJsonInput TJsonInput::FromText(std::string_view text) {
    return TJsonInput([text]() -> TReadChunk {
        return [rest = text](char* buffer, std::size_t size) mutable {
            const std::size_t count = std::min(size, rest.size());
            std::memcpy(buffer, rest.data(), count);
            rest.remove_prefix(count);
            return count;
        };
    });
}

void TJsonInput::RestartExactly() {
    read_ = open_();
    pos_ = end_ = chunkBytes_ = 0;
    offset_ = 0;
    finished_ = false;
    zeroAt_.reset();
    leaveOutWhitespace_ = false;
}

bool TJsonInput::Refill() {
    while (!finished_) {
        offset_ += chunkBytes_;
        pos_ = 0;
        end_ = chunkBytes_ = read_(buffer_.data(), buffer_.size());
        if (end_ == 0) {
            finished_ = true;
            return false;
        }
        if (const void* zero = std::memchr(buffer_.data(), 0, end_)) {
            end_ = static_cast<std::size_t>(static_cast<const char*>(zero) - buffer_.data());
            zeroAt_ = offset_ + end_;
            finished_ = true;
        }
        if (leaveOutWhitespace_) {
            LeaveOutWhitespace();
        }
        if (end_ > 0) {
            return true;
        }
    }
    return false;
}

// Compacts the chunk in place. Whitespace is insignificant between tokens, and only a number or a
// literal can run into the token after it, so a space stays only after one of those. Each kind of
// run (a string's text, whitespace) is passed in a loop of its own.
void TJsonInput::LeaveOutWhitespace() noexcept {
    char* const data = buffer_.data();
    std::size_t out = 0;
    std::size_t in = 0;
    while (in < end_) {
        if (escaped_) { // the character after a backslash in a string, whatever it is
            data[out++] = data[in++];
            escaped_ = false;
            continue;
        }
        if (inString_) {
            while (in < end_ && data[in] != '"' && data[in] != '\\') {
                data[out++] = data[in++];
            }
            if (in < end_) {
                const char c = data[in++];
                data[out++] = c;
                escaped_ = c == '\\';
                inString_ = escaped_;
            }
            continue;
        }
        if (IsJsonWhitespace(data[in])) {
            while (in < end_ && IsJsonWhitespace(data[in])) {
                ++in;
            }
            if (afterWord_) {
                data[out++] = ' ';
                afterWord_ = false;
            }
            continue;
        }
        const char c = data[in++];
        data[out++] = c;
        inString_ = c == '"';
        afterWord_ = EndsWord(c);
    }
    end_ = out;
}

std::optional<std::string> ReadJson(TJsonInput& input, TJsonConsumer& consumer) {
    TSaxReader reader(consumer);
    nlohmann::json::sax_parse(TInputIterator(input), TInputIterator(), &reader);
    if (const auto zero = input.ZeroByteAt()) {
        return "not valid JSON: a zero byte at byte " + std::to_string(*zero + 1) +
               " (JSON text holds none; a file of another kind?)";
    }
    if (reader.ParseFault() && input.LeavesOutWhitespace()) {
        // The message gives the line and column of the fault, which only the text as it is has.
        input.RestartExactly();
        TIgnoringConsumer ignoring;
        TSaxReader exact(ignoring);
        nlohmann::json::sax_parse(TInputIterator(input), TInputIterator(), &exact);
        if (exact.ParseFault()) {
            return exact.ParseFault();
        }
    }
    return reader.Fault();
}

} // namespace veltron
