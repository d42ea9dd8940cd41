// The seams that tests and benchmarks use to save: the two saves with their own file replacing
// options. Tests and benchmarks reach it through the veltron_storage_internal target.
#pragma once

#include "core/model.h"
#include "storage/file_io.h"

#include <string>

namespace veltron {

// The two saves with the file replacing options given, for tests (failing sinks) and benchmarks
// (without fsync); SaveTemplateFile and SaveDictionaryFile use the default options.
void SaveTemplateFileWith(const TCommand& command, const std::string& path, const TReplaceOptions& options);
void SaveDictionaryFileWith(const TItemList& items, const std::string& path, const TReplaceOptions& options);

} // namespace veltron
