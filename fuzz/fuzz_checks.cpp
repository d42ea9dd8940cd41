#include "fuzz_checks.h"

#include "dictionary_file.h"
#include "storage_error.h"
#include "template_file.h"

#include <string>
#include <vector>

namespace veltron::fuzz {
namespace {

const std::string kFileName = "fuzz-input";

// Model bytes allowed per byte of file, on top of a fixed allowance: a 14-byte record becomes a
// TItem of 14 strings, and a one-byte verb line a string of its own.
constexpr std::size_t kBytesPerFileByte = 40;
constexpr std::size_t kFixedAllowance = std::size_t{64} * 1024;

std::size_t HeapBytes(const std::string& text) {
    const std::string empty;
    return text.capacity() > empty.capacity() ? text.capacity() + 1 : 0;
}

std::size_t Footprint(const TTemplateFileContent& content) {
    std::size_t bytes = content.Verbs.capacity() * sizeof(std::string);
    for (const std::string& verb : content.Verbs) {
        bytes += HeapBytes(verb);
    }
    bytes += content.Templates.capacity() * sizeof(TTemplate);
    for (const TTemplate& tmpl : content.Templates) {
        bytes += tmpl.Elements.capacity() * sizeof(TElement) + HeapBytes(tmpl.AuxText);
        for (const TElement& element : tmpl.Elements) {
            bytes += HeapBytes(element.Param);
        }
    }
    return bytes;
}

std::size_t Footprint(const std::vector<TItem>& items) {
    std::size_t bytes = items.capacity() * sizeof(TItem);
    for (const TItem& item : items) {
        for (const std::string& text : item) {
            bytes += HeapBytes(text);
        }
    }
    return bytes;
}

bool WithinBound(std::size_t modelBytes, std::size_t fileBytes) {
    return modelBytes <= kFixedAllowance + kBytesPerFileByte * fileBytes;
}

// A refusal is a right answer for a damaged file, as long as it says which file.
std::string CheckRefusal(const TStorageError& error) {
    const std::string message = error.what();
    return message.find(kFileName) == std::string::npos ? "refusal does not name the file: " + message : "";
}

} // namespace

std::string CheckTemplateFileImage(std::string_view bytes) {
    TTemplateFileContent first;
    try {
        first = ParseTemplateFile(bytes, kFileName);
    } catch (const TStorageError& error) {
        return CheckRefusal(error);
    }
    if (!WithinBound(Footprint(first), bytes.size())) {
        return "template model of " + std::to_string(Footprint(first)) + " bytes from a file of " +
               std::to_string(bytes.size());
    }
    const std::string image = SerializeTemplateFile(first.Verbs, first.Templates);
    TTemplateFileContent second;
    try {
        second = ParseTemplateFile(image, kFileName);
    } catch (const TStorageError& error) {
        return std::string("a saved template file does not load: ") + error.what();
    }
    if (second.Verbs != first.Verbs || second.Templates != first.Templates) {
        return "a saved template file loads as another model";
    }
    if (SerializeTemplateFile(second.Verbs, second.Templates) != image) {
        return "saving a loaded template file again gives other bytes";
    }
    return {};
}

std::string CheckDictionaryFileImage(std::string_view bytes) {
    std::vector<TItem> first;
    try {
        first = ParseDictionaryFile(bytes, kFileName);
    } catch (const TStorageError& error) {
        return CheckRefusal(error);
    }
    if (!WithinBound(Footprint(first), bytes.size())) {
        return "dictionary model of " + std::to_string(Footprint(first)) + " bytes from a file of " +
               std::to_string(bytes.size());
    }
    TItemList list;
    list.Assign(first);
    const std::string image = SerializeDictionaryFile(list);
    std::vector<TItem> second;
    try {
        second = ParseDictionaryFile(image, kFileName);
    } catch (const TStorageError& error) {
        return std::string("a saved dictionary file does not load: ") + error.what();
    }
    if (second != first) {
        return "a saved dictionary file loads as other objects";
    }
    list.Assign(std::move(second));
    if (SerializeDictionaryFile(list) != image) {
        return "saving a loaded dictionary file again gives other bytes";
    }
    return {};
}

} // namespace veltron::fuzz
