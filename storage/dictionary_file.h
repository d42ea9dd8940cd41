// The dictionary file (*.dic): one record of 14 zero-terminated texts per object, nothing else.
#pragma once

#include "core/model.h"
#include "storage/text_io.h"

#include <string>
#include <string_view>

namespace veltron {

inline constexpr std::string_view kDictionaryExtension = ".dic";

void WriteItem(std::string& out, const TItem& item);

std::string SerializeDictionaryFile(const TItemList& items);
// Whether a whole file image reads as dictionary records, none cut short (so ParseDictionaryFile
// takes it).
[[nodiscard]] bool ReadsAsDictionaryFile(std::string_view bytes);
// Parses a whole file image into a list; throws TStorageError (naming fileName) when a record is
// cut short.
TItemList ParseDictionaryFile(std::string_view bytes, const std::string& fileName);

// Writes every object to path with the extension forced to ".dic", replacing the file only once
// the new one is complete. Throws TStorageError.
void SaveDictionaryFile(const TItemList& items, const std::string& path);
// Reads the file at path unchanged; replaces the whole list only when the whole file parsed. In a
// process that ends on a fault in a mapped file (EndProcessOnMappedFileFault) a big file is mapped
// instead, and the list's records stay in the mapping; elsewhere the list holds a copy.
void LoadDictionaryFile(TItemList& items, const std::string& path);

} // namespace veltron
