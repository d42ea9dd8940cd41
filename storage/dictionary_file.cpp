#include "storage/dictionary_file.h"

#include "storage/file_io.h"
#include "storage/internal/reader_helpers.h"
#include "storage/internal/save_seams.h"
#include "storage/storage_error.h"
#include "storage/template_file.h"

#include <cstring>
#include <optional>
#include <utility>

namespace veltron {
namespace {

constexpr std::string_view kKind = "файлом словаря";
// A save after edits writes the records in list order in pieces of about this size.
constexpr std::size_t kChunkSize = std::size_t{1} << 20;

// A template file read as a dictionary mostly ends inside a record; the message then says what
// the file is.
[[noreturn]] void ThrowCutRecord(const std::string& fileName, std::string_view bytes, std::size_t record,
                                 std::size_t textsRead) {
    const std::string kind = ReadsAsTemplateFile(bytes) ? " Похоже, это файл шаблонов (*.tem)." : "";
    throw TStorageError(TStorageErrorKind::Damaged,
                        DamagedFileMessage(fileName, kKind,
                                           "он кончается посреди записи объекта №" + std::to_string(record) +
                                               ": прочитано " + std::to_string(textsRead) + " из 14 её текстов." +
                                               kind + " Словарь не изменён."));
}

// Bytes that a file image needs to spare after it: the list's padding, and one 00 that the list
// may need beyond the file's own bytes.
constexpr std::size_t kImageSpare = kRecordPadding + 1;

// Where the records of a file image of at least two bytes end, by the rules of reading.
//
// Every text ends at its own 00 except one that reaches the last byte but one; a record begins
// only while at least two bytes are unread. So the 00 bytes before the last byte end all texts but
// the last one or two, and the rest is worked out at the file's end.
struct TImageEnd {
    std::size_t Records = 0;   // the whole records before an open one
    std::size_t Texts = 0;     // of the open record, counting those that end at the file's end
    bool Open = false;         // a record begins after the whole ones
    bool Unended = false;      // its last text has no 00 and runs up to the last byte, left unread
    bool LastByteRead = false; // the last byte is an empty text of its own
};

TImageEnd FindImageEnd(std::string_view bytes) {
    const std::size_t last = bytes.size() - 1; // the last byte, never read as part of a longer text
    const std::string_view beforeLast = bytes.substr(0, last);
    const std::size_t zeros = CountZeroBytes(beforeLast.data(), beforeLast.size());
    TImageEnd end;
    end.Records = zeros / kItemSlots;
    end.Texts = zeros % kItemSlots; // of the record after those, ended by their own 00
    const std::size_t lastZero = beforeLast.rfind('\0');
    const std::size_t next = lastZero == std::string_view::npos ? 0 : lastZero + 1;
    end.Open = end.Texts != 0 || next != last; // otherwise the last byte is a stray one
    if (end.Open) {
        end.Unended = next < last;
        end.Texts += end.Unended ? 1 : 0;
        end.LastByteRead = end.Texts < kItemSlots && bytes[last] == '\0';
        end.Texts += end.LastByteRead ? 1 : 0;
    }
    return end;
}

// Parses a file image in a buffer that has kImageSpare bytes to spare after it. The list keeps
// the buffer: the file's records are already the records as the list holds them, except that the
// file's last text but one or last text may end at the end of the file instead of at its own 00.
TItemList ParseImage(TByteBuffer buffer, std::size_t size, const std::string& fileName) {
    if (size < 2) {
        return {};
    }
    char* const bytes = buffer.get();
    // A file that ends at a record's last 00 (as every saved file does) reads as whole records:
    // the one pass that finds the records counts them too.
    if (bytes[size - 1] == '\0') {
        if (std::optional<TItemList> whole = TItemList::FromWholeRecords(buffer, size, size + kImageSpare)) {
            return std::move(*whole);
        }
    }
    const TImageEnd end = FindImageEnd({bytes, size});
    std::size_t records = end.Records;
    std::size_t length = size - 1; // when the last byte is a stray byte after the last record
    if (end.Open) {
        if (end.Texts < kItemSlots) {
            ThrowCutRecord(fileName, {bytes, size}, records, end.Texts);
        }
        length = size;
        if (end.Unended && end.LastByteRead) {
            bytes[size] = '\0'; // the last byte ends the unended text; this 00 is the empty one's
            ++length;
        } else if (end.Unended) {
            bytes[size - 1] = '\0'; // the unended text gets its 00 in place of the unread last byte
        }
        ++records;
    }
    return TItemList::FromRecords(std::move(buffer), length, size + kImageSpare, records);
}

// Writes the records in list order. After edits they lie in runs, with moved records and unused
// bytes between: a long run is written as it lies, short ones are gathered into pieces first.
std::error_code WriteRecords(const TItemList& items, TOutputSink& sink) {
    if (const auto records = items.ContiguousRecords()) {
        return sink.Write(*records);
    }
    std::string chunk;
    for (std::size_t i = 0; i < items.size();) {
        const TItemList::TRecordRun run = items.RecordRun(i);
        i += run.Objects;
        if (chunk.size() + run.Bytes.size() > kChunkSize && !chunk.empty()) {
            if (const std::error_code failure = sink.Write(chunk)) {
                return failure;
            }
            chunk.clear();
        }
        if (run.Bytes.size() < kChunkSize) {
            chunk.append(run.Bytes);
        } else if (const std::error_code failure = sink.Write(run.Bytes)) {
            return failure;
        }
    }
    return sink.Write(chunk);
}

} // namespace

void WriteItem(std::string& out, const TItem& item) {
    for (const std::string& text : item) {
        WriteText(out, text);
    }
}

std::string SerializeDictionaryFile(const TItemList& items) {
    if (const auto records = items.ContiguousRecords()) {
        return std::string(*records);
    }
    std::string bytes;
    for (std::size_t i = 0; i < items.size();) {
        const TItemList::TRecordRun run = items.RecordRun(i);
        bytes.append(run.Bytes);
        i += run.Objects;
    }
    return bytes;
}

bool ReadsAsDictionaryFile(std::string_view bytes) {
    if (bytes.size() < 2) {
        return true;
    }
    const TImageEnd end = FindImageEnd(bytes);
    return !end.Open || end.Texts == kItemSlots;
}

TItemList ParseDictionaryFile(std::string_view bytes, const std::string& fileName) {
    TByteBuffer buffer = NewByteBuffer(bytes.size() + kImageSpare);
    if (!bytes.empty()) {
        std::memcpy(buffer.get(), bytes.data(), bytes.size());
    }
    return ParseImage(std::move(buffer), bytes.size(), fileName);
}

void SaveDictionaryFileWith(const TItemList& items, const std::string& path, const TReplaceOptions& options) {
    ReplaceFile(
        SavePath(path, kDictionaryExtension), [&items](TOutputSink& sink) { return WriteRecords(items, sink); },
        options);
}

void SaveDictionaryFile(const TItemList& items, const std::string& path) {
    SaveDictionaryFileWith(items, path, {});
}

void LoadDictionaryFile(TItemList& items, const std::string& path) {
    // The list keeps a mapped file's records where they lie, so a program that keeps files mapped
    // ends if another one changes the file or cuts it short before the list is gone.
    TFileImage image = MapWholeFile(
        path, kImageSpare, DamagedFileMessage(path, kKind, "другая программа изменила его, пока он был открыт."));
    const std::size_t size = image.Bytes().size();
    items = ParseImage(std::move(image).TakeBuffer(), size, path);
}

} // namespace veltron
