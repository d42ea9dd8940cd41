#include "dictionary_file.h"

#include "file_io.h"
#include "storage_error.h"
#include "storage_internal.h"
#include "template_file.h"

#include <algorithm>
#include <utility>

namespace veltron {
namespace {

constexpr std::string_view kKind = "файлом словаря";

// No more records than the file can hold: every text but the file's last one ends at its own 00.
std::size_t MaxRecords(std::string_view bytes) {
    const auto zeros = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\0'));
    return (zeros + 1 + kItemSlots - 1) / kItemSlots;
}

std::size_t SerializedSize(const std::vector<TItem>& items) {
    std::size_t size = 0;
    for (const TItem& item : items) {
        for (const std::string& text : item) {
            size += text.size() + 1;
        }
    }
    return size;
}

// A text holding a 00 would end early on reading and shift every record after it.
void CheckNoZeroBytes(const std::vector<TItem>& items) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        for (const std::string& text : items[i]) {
            if (text.find('\0') != std::string::npos) {
                throw TStorageError("Нельзя сохранить словарь: текст объекта №" + std::to_string(i) +
                                    " содержит нулевой байт. Файл не записан.");
            }
        }
    }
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
    std::string out;
    out.reserve(SerializedSize(items.Items()));
    for (const TItem& item : items.Items()) {
        WriteItem(out, item);
    }
    // Exactly one 00 per text, unless some text holds a 00 of its own.
    if (static_cast<std::size_t>(std::count(out.begin(), out.end(), '\0')) != items.size() * kItemSlots) {
        CheckNoZeroBytes(items.Items());
    }
    return out;
}

std::vector<TItem> ParseDictionaryFile(std::string_view bytes, const std::string& fileName) {
    std::vector<TItem> items;
    items.reserve(MaxRecords(bytes));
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

void SaveDictionaryFile(const TItemList& items, const std::string& path) {
    const std::string bytes = SerializeDictionaryFile(items);
    ReplaceFile(ForceExtension(path, ".dic"), bytes);
}

void LoadDictionaryFile(TItemList& items, const std::string& path) {
    const TFileImage image = ReadWholeFile(path);
    items.Assign(ParseDictionaryFile(image.Bytes(), path));
}

} // namespace veltron
