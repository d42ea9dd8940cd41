// The loaded vocabulary behind the C interface: one dictionary and the commands over it, never
// changed after loading, so that any number of threads may recognise on it at once.
#pragma once

#include "core/command_set.h"
#include "core/model.h"
#include "core/suggestions.h"
#include "lib/object_texts.h"
#include "veltron/veltron.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace veltron::lib {

// A template's texts in UTF-8, as the C interface reads them back.
struct TTemplateTexts {
    std::vector<std::string> Params; // each element's
    std::string AuxText;
};

// Until every look-up table that the commands need is built, a look-up may build one or scan the
// dictionary and remember what it found (TItemList), so phrases are analysed one at a time under the
// mutex; once another thread waits for it, or a program asks, the tables are built (on every core)
// and from then on phrases are analysed on any number of threads at once.
struct TLookupGuard {
    std::mutex Mutex;
    std::atomic<bool> Prepared{false};
};

struct TVocabulary {
    std::vector<TNamedCommand> Commands;
    std::vector<std::vector<std::string>> VerbsUtf8;        // each command's verb forms, as a result hands them out
    std::vector<std::vector<TTemplateTexts>> TemplatesUtf8; // each command's templates
    TItemList Items;
    TVerbIndex Verbs;                                // of Commands
    std::unique_ptr<const TObjectTexts> ObjectTexts; // of Items
    std::unique_ptr<TLookupGuard> Lookups = std::make_unique<TLookupGuard>();
    // Near forms of Items for unknown words; its lists are built on the first word looked up.
    std::unique_ptr<const TFormSuggester> Suggester = std::make_unique<TFormSuggester>();
};

// A load that failed: the status the C interface returns and the message (UTF-8) naming the file.
class TLoadFailure : public std::runtime_error {
public:
    TLoadFailure(veltron_status status, const std::string& message) : std::runtime_error(message), status_(status) {}
    [[nodiscard]] veltron_status Status() const noexcept { return status_; }

private:
    veltron_status status_;
};

// A file in memory, or a file's path (Bytes unset), with the name of its command.
struct TSourceFile {
    std::string Name;
    std::optional<std::string_view> Bytes;
    std::string Path;
};

// Loads the commands and the dictionary; the look-up tables are built later (TLookupGuard). Throws
// TLoadFailure (and std::bad_alloc).
std::unique_ptr<const TVocabulary> LoadVocabulary(const std::vector<TSourceFile>& templates,
                                                  const std::optional<TSourceFile>& dictionary);

// PrepareAll with the guard's mutex held; a failure for want of memory leaves the tables as they were.
void PrepareLocked(const TVocabulary& vocabulary) noexcept;

// Builds every look-up table that the commands' templates need, the tables of the other cases and
// the near forms that a word not found asks for, now; safe while other threads
// analyse. Throws std::bad_alloc, leaving the tables to be built later.
void PrepareAll(const TVocabulary& vocabulary);

// Runs analyse() on the vocabulary: at once when the tables are built, else under the guard (which
// builds them when another thread is kept waiting).
template <typename TAnalyse> void WithLookups(const TVocabulary& vocabulary, const TAnalyse& analyse) {
    TLookupGuard& guard = *vocabulary.Lookups;
    if (guard.Prepared.load(std::memory_order_acquire)) {
        analyse();
        return;
    }
    std::unique_lock lock(guard.Mutex, std::try_to_lock);
    if (!lock.owns_lock()) {
        lock.lock();
        PrepareLocked(vocabulary);
    }
    if (guard.Prepared.load(std::memory_order_relaxed)) {
        lock.unlock();
    }
    analyse();
}

} // namespace veltron::lib

// The C interface's handle: the vocabulary it was opened with. Defined here so that the web
// package's module, which links the library's sources, reaches the vocabulary behind a handle.
struct veltron_recogniser {
    std::unique_ptr<const veltron::lib::TVocabulary> Vocabulary;
};
