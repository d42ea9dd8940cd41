#include "dictionary_file.h"

#include "file_io.h"
#include "storage_error.h"
#include "storage_internal.h"
#include "template_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace veltron {
namespace {

constexpr std::string_view kKind = "файлом словаря";
// A save writes the file in pieces of about this size, from a buffer that stays in the cache.
constexpr std::size_t kChunkSize = std::size_t{1} << 20;

// No more records than the file can hold: every text but the file's last one ends at its own 00.
std::size_t MaxRecords(std::string_view bytes) {
    const auto zeros = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\0'));
    return (zeros + 1 + kItemSlots - 1) / kItemSlots;
}

// Hands the pages of a large new buffer to the process in one call: the parse writes all of them
// anyway, and taking them one page fault at a time takes about twice as long.
void Prefault(void* data, std::size_t bytes) noexcept {
#ifdef MADV_POPULATE_WRITE
    constexpr std::size_t kWorthIt = std::size_t{16} << 20;
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    if (bytes < kWorthIt || page == 0) {
        return;
    }
    // The whole pages inside the buffer; madvise takes page boundaries only.
    const std::uintptr_t misalignment = reinterpret_cast<std::uintptr_t>(data) % page;
    const std::uintptr_t skip = misalignment == 0 ? 0 : page - misalignment;
    if (bytes <= skip + page) {
        return;
    }
    const std::size_t length = (bytes - skip) / page * page;
    // Only a hint: an older kernel refuses it, and the pages then come one fault at a time.
    ::madvise(static_cast<char*>(data) + skip, length, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)bytes;
#endif
}

std::size_t RecordSize(const TItem& item) noexcept {
    std::size_t size = kItemSlots;
    for (const std::string& text : item) {
        size += text.size();
    }
    return size;
}

// The file size guessed from the first records, so that the buffer rarely has to grow.
std::size_t GuessedSize(const std::vector<TItem>& items) {
    constexpr std::size_t kSample = 1024;
    const std::size_t sampled = std::min(items.size(), kSample);
    std::size_t size = 0;
    for (std::size_t i = 0; i < sampled; ++i) {
        size += RecordSize(items[i]);
    }
    return sampled == 0 ? 0 : size / sampled * items.size() / 8 * 9 + size;
}

// Bytes that PutText may write past the end of the record it puts.
constexpr std::size_t kPutSlack = 16;

// Copies a text and its 00. Most texts are a few bytes long, and a call to memcpy for each would
// take most of the time of saving a large dictionary. A string whose capacity is at least 15 owns
// at least 16 characters from data() on (its terminator included), so a short text is copied as
// 16 bytes at once; the bytes past its end are overwritten by the next text or left beyond the
// record (the buffer keeps kPutSlack bytes spare).
char* PutText(char* out, const std::string& text) noexcept {
    const std::size_t size = text.size();
    if (size < kPutSlack && text.capacity() >= kPutSlack - 1) {
        std::memcpy(out, text.data(), kPutSlack);
    } else {
        std::memcpy(out, text.data(), size);
    }
    out[size] = '\0';
    return out + size + 1;
}

// A text holding a 00 would end early on reading and shift every record after it.
[[noreturn]] void ThrowZeroByte(const std::vector<TItem>& items) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        for (const std::string& text : items[i]) {
            if (text.find('\0') != std::string::npos) {
                throw TStorageError("Нельзя сохранить словарь: текст объекта №" + std::to_string(i) +
                                    " содержит нулевой байт. Файл не записан.");
            }
        }
    }
    throw std::logic_error("a record held more zero bytes than texts");
}

// Puts records one after another into a buffer, which grows only when a record does not fit.
class TRecordWriter {
public:
    TRecordWriter(const std::vector<TItem>& items, std::size_t capacity) : items_(items), buffer_(capacity, '\0') {}

    void Append(const TItem& item) {
        const std::size_t size = RecordSize(item);
        if (buffer_.size() - used_ < size + kPutSlack) {
            buffer_.resize(std::max(buffer_.size() * 2, used_ + size + kPutSlack));
        }
        char* next = buffer_.data() + used_;
        for (const std::string& text : item) {
            next = PutText(next, text);
        }
        used_ += size;
        ++records_;
    }

    [[nodiscard]] std::size_t Used() const noexcept { return used_; }

    // The bytes put since the last call; the buffer is then reused. Throws TStorageError when a
    // text held a 00 of its own: then there are more 00 bytes than texts.
    std::string_view Take() {
        const std::string_view bytes(buffer_.data(), used_);
        if (static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\0')) != records_ * kItemSlots) {
            ThrowZeroByte(items_);
        }
        used_ = 0;
        records_ = 0;
        return bytes;
    }

    std::string TakeAll() && {
        buffer_.resize(Take().size());
        return std::move(buffer_);
    }

private:
    const std::vector<TItem>& items_;
    std::string buffer_;
    std::size_t used_ = 0;
    std::size_t records_ = 0;
};

std::error_code WriteInChunks(const std::vector<TItem>& items, TOutputSink& sink) {
    const std::size_t largest = items.empty() ? 0 : RecordSize(items.front());
    TRecordWriter writer(items, kChunkSize + largest);
    for (const TItem& item : items) {
        writer.Append(item);
        if (writer.Used() >= kChunkSize) {
            if (const std::error_code failure = sink.Write(writer.Take())) {
                return failure;
            }
        }
    }
    return sink.Write(writer.Take());
}

} // namespace

void WriteItem(std::string& out, const TItem& item) {
    for (const std::string& text : item) {
        WriteText(out, text);
    }
}

void ReadItem(TByteReader& in, TItem& item) {
    for (std::string& text : item) {
        text = ReadTextView(in);
    }
}

std::string SerializeDictionaryFile(const TItemList& items) {
    TRecordWriter writer(items.Items(), GuessedSize(items.Items()));
    for (const TItem& item : items.Items()) {
        writer.Append(item);
    }
    return std::move(writer).TakeAll();
}

std::vector<TItem> ParseDictionaryFile(std::string_view bytes, const std::string& fileName) {
    std::vector<TItem> items;
    items.reserve(MaxRecords(bytes));
    Prefault(items.data(), items.capacity() * sizeof(TItem));
    TByteReader in(bytes);
    // A record begins only while at least two bytes are unread; a single stray last byte is never read.
    while (in.Remaining() >= 2) {
        TItem& item = items.emplace_back();
        std::size_t slot = 0;
        try {
            for (; slot < kItemSlots; ++slot) {
                item[slot] = ReadTextView(in);
            }
        } catch (const TTruncatedFile&) {
            throw TStorageError(DamagedFileMessage(
                fileName, kKind,
                "он кончается посреди записи объекта №" + std::to_string(items.size() - 1) + ": прочитано " +
                    std::to_string(slot) + " из 14 её текстов. Словарь не изменён."));
        }
    }
    return items;
}

void SaveDictionaryFileWith(const TItemList& items, const std::string& path, const TReplaceOptions& options) {
    // Written piece by piece rather than as one image: a fresh buffer the size of the file would
    // cost about as much again as the writing itself.
    ReplaceFile(
        ForceExtension(path, ".dic"), [&items](TOutputSink& sink) { return WriteInChunks(items.Items(), sink); },
        options);
}

void SaveDictionaryFile(const TItemList& items, const std::string& path) {
    SaveDictionaryFileWith(items, path, {});
}

void LoadDictionaryFile(TItemList& items, const std::string& path) {
    const TFileImage image = ReadWholeFile(path);
    items.Assign(ParseDictionaryFile(image.Bytes(), path));
}

} // namespace veltron
