// The checks that the fuzz targets of the JSON reader, the UTF-8 conversion and the library's
// recognition from memory run on one input, and that the corpus replay runs on their seeds.
#pragma once

#include <string>
#include <string_view>

namespace veltron::fuzz {

// Reads the bytes as JSON text, as a stream of events. The events must nest (every start ended at
// its own level, keys only in objects); a text that the reader takes must be JSON to another
// parser, and a text that another parser refuses must be refused. Returns what went wrong, or the
// empty text.
std::string CheckJsonText(std::string_view bytes);

// Converts the bytes from UTF-8 to Windows-1251: a text that converts must come back byte for
// byte, one that does not must say why; any Windows-1251 text must convert to UTF-8 and back.
std::string CheckUtf8Text(std::string_view bytes);

// Splits the bytes into a template file, a dictionary file and phrases (the first byte gives the
// template file's size, the next two the dictionary's, lowest first; the phrases are the lines
// after them), opens a
// recogniser on the files in memory and recognises every phrase. An open or a phrase may be
// refused; whatever is given must be consistent (an outcome that has a name, a template and
// objects only for a recognised phrase).
std::string CheckRecognition(std::string_view bytes);

} // namespace veltron::fuzz
