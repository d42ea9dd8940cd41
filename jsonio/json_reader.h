// Reading JSON text as a stream of events, without building the document: the text is read in
// chunks from a regular file, a stream or memory, every key is checked against the others of its
// object as it comes (a set per open object, so the check is linear), and the first fault is
// kept with its place, so that a reader on top can refuse a document exactly as it would refuse
// the whole parsed document.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltron {

// Where a value stands in the document, as a path such as "templates[2].elements[0].code".
class TPlace {
public:
    TPlace() = default;

    // Long keys are cut, so that a message stays readable.
    [[nodiscard]] TPlace Key(std::string_view key) const;
    [[nodiscard]] TPlace Index(std::size_t index) const;
    [[nodiscard]] std::string Message(const std::string& problem) const;
    [[noreturn]] void Fail(const std::string& problem) const;

private:
    explicit TPlace(std::string path) : path_(std::move(path)) {}
    std::string path_;
};

// The bytes of a JSON text, in chunks. A zero byte ends the text early and is remembered: JSON
// text cannot hold one, and the reader refuses it.
class TJsonInput {
public:
    // Reads up to size bytes into buffer; 0 at the end. Throws on a read failure.
    using TReadChunk = std::function<std::size_t(char* buffer, std::size_t size)>;
    // Starts reading the text from its beginning.
    using TOpen = std::function<TReadChunk()>;

    // A text that can be read only once (a stream).
    explicit TJsonInput(TReadChunk read);
    // A text that can be read again from its start (a file, memory). Such a text is read with the
    // whitespace between tokens left out, which halves the parser's work on an indented document;
    // only a message about a fault of the text needs the second, exact reading.
    explicit TJsonInput(TOpen open);
    // The regular file at path (a named pipe or a device is refused without waiting or reading).
    // Throws TStorageError "Cannot open file <path>".
    static TJsonInput FromFile(const std::string& path);
    static TJsonInput FromStream(std::istream& in);
    static TJsonInput FromText(std::string_view text);

    // Moves to the next byte when there is one.
    [[nodiscard]] bool AtEnd() { return pos_ == end_ && !Refill(); }
    [[nodiscard]] const char& Current() const noexcept { return buffer_[pos_]; }
    void Advance() noexcept { ++pos_; }

    // The offset of the first zero byte, counted from 0, if the text has one.
    [[nodiscard]] std::optional<std::uint64_t> ZeroByteAt() const noexcept { return zeroAt_; }

    // Whether whitespace is left out; then RestartExactly reads the text again from its start, as it is.
    [[nodiscard]] bool LeavesOutWhitespace() const noexcept { return leaveOutWhitespace_; }
    void RestartExactly();

private:
    bool Refill();
    void LeaveOutWhitespace() noexcept;

    TOpen open_;
    TReadChunk read_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    std::uint64_t offset_ = 0;   // of the buffer's first byte, in the text as read
    std::size_t chunkBytes_ = 0; // read into the buffer, before whitespace was left out
    bool finished_ = false;
    std::optional<std::uint64_t> zeroAt_;
    bool leaveOutWhitespace_ = false;
    // Between chunks, while whitespace is left out: within a string, after a backslash there,
    // after a number or a literal (whose end a space must keep apart from a next one).
    bool inString_ = false;
    bool escaped_ = false;
    bool afterWord_ = false;
};

// One event of the text, as a reader on top receives it.
enum class TJsonEventKind : std::uint8_t {
    Null,
    Boolean,
    Integer,  // a negative integer: Integer holds it
    Unsigned, // a non-negative integer: Unsigned holds it
    Float,
    String,
    ObjectStart,
    Key,
    ObjectEnd,
    ArrayStart,
    ArrayEnd,
};

struct TJsonEvent {
    TJsonEventKind Kind = TJsonEventKind::Null;
    // The nesting level of the value (the root is 0; a key has the level of the value it names;
    // an end has the level of its start).
    std::size_t Level = 0;
    bool Boolean = false;
    std::int64_t Integer = 0;
    std::uint64_t Unsigned = 0;
    double Float = 0;
    std::string Text; // of a string or a key; of a float, as written
};

// Receives the events of a text in order; may take the event's text. The events stop early only
// at a fault of the text.
class TJsonConsumer {
public:
    TJsonConsumer() = default;
    TJsonConsumer(const TJsonConsumer&) = delete;
    TJsonConsumer& operator=(const TJsonConsumer&) = delete;
    TJsonConsumer(TJsonConsumer&&) = delete;
    TJsonConsumer& operator=(TJsonConsumer&&) = delete;
    virtual ~TJsonConsumer() = default;
    virtual void Consume(TJsonEvent& event) = 0;
};

// Reads the whole text into the consumer. Returns the message for a fault of the text itself, in
// this order of precedence: a zero byte, a text that is not JSON or a number too large to read
// (with its place), the first key that stands twice in one object (with its place); nothing when
// the text is well-formed. The consumer decides about the document itself.
std::optional<std::string> ReadJson(TJsonInput& input, TJsonConsumer& consumer);

} // namespace veltron
