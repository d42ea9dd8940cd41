#include "fuzz/fuzz_checks.h"

#include "storage/dictionary_file.h"
#include "storage/storage_error.h"
#include "storage/template_file.h"

#include <string>
#include <vector>

namespace veltron::fuzz {
namespace {

const std::string kFileName = "fuzz-input";

// Model bytes allowed per byte of file, on top of a fixed allowance: a one-byte verb line becomes a
// string of its own; the dictionary keeps the file's bytes and the start of each record of at
// least 14 bytes (8 bytes, so at most 1.6 bytes a file byte in all).
constexpr std::size_t kBytesPerTemplateFileByte = 40;
constexpr std::size_t kBytesPerDictionaryFileByte = 2;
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

bool WithinBound(std::size_t modelBytes, std::size_t fileBytes, std::size_t bytesPerFileByte) {
    return modelBytes <= kFixedAllowance + bytesPerFileByte * fileBytes;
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
    if (!WithinBound(Footprint(first), bytes.size(), kBytesPerTemplateFileByte)) {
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
    TItemList first;
    try {
        first = ParseDictionaryFile(bytes, kFileName);
    } catch (const TStorageError& error) {
        return CheckRefusal(error);
    }
    if (!WithinBound(first.StorageBytes(), bytes.size(), kBytesPerDictionaryFileByte)) {
        return "dictionary model of " + std::to_string(first.StorageBytes()) + " bytes from a file of " +
               std::to_string(bytes.size());
    }
    const std::string image = SerializeDictionaryFile(first);
    TItemList second;
    try {
        second = ParseDictionaryFile(image, kFileName);
    } catch (const TStorageError& error) {
        return std::string("a saved dictionary file does not load: ") + error.what();
    }
    if (second.ToVector() != first.ToVector()) {
        return "a saved dictionary file loads as other objects";
    }
    if (SerializeDictionaryFile(second) != image) {
        return "saving a loaded dictionary file again gives other bytes";
    }
    // The same objects after edits, with the first one's record moved behind the others.
    if (!second.empty()) {
        const TItem firstObject = second[0];
        TItem longer = firstObject;
        longer[0] += 'x';
        second.Replace(0, longer);
        second.Replace(0, firstObject);
        if (SerializeDictionaryFile(second) != image) {
            return "saving an edited dictionary gives other bytes";
        }
    }
    return {};
}

} // namespace veltron::fuzz
