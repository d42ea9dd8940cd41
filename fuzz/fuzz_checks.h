// The checks that the fuzz targets and the corpus replay run on one input file image.
#pragma once

#include <string>
#include <string_view>

namespace veltron::fuzz {

// Parses the bytes as a file of that kind. A damaged file must be refused with a TStorageError that
// names the file; a file that parses must write an image that parses to the same model and writes
// the same image again, and its model must stay within a small multiple of the file's size.
// Returns what went wrong, or the empty text when every check held. Any other exception escapes.
std::string CheckTemplateFileImage(std::string_view bytes);
std::string CheckDictionaryFileImage(std::string_view bytes);

} // namespace veltron::fuzz
