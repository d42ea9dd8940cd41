// What the game window works on: a command set loaded from its files and the dictionary, made
// ready on a work thread for the phrase checks, lint and suites that read it.
#pragma once

#include "core/command_set.h"
#include "core/model.h"
#include "core/record_bytes.h"
#include "core/suggestions.h"
#include "ui/background_work.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace veltron {

// Read only once made, so that any thread may analyse on it: the commands, each with its file,
// a copy of the dictionary with its look-ups prepared for the cases the commands use, and the
// set's verb index.
struct TGameVocabulary {
    std::vector<std::string> Files; // local paths, one per command, in the set's order
    std::vector<TNamedCommand> Commands;
    TItemList Items;
    TVerbIndex Verbs;
    TFormSuggester Suggester; // the forms near a word that no object has, in Items
};

// A copy of the dictionary taken a slice at a time on the thread that owns it, so that a large
// dictionary never holds that thread long (the first writes into new memory cost most). A
// dictionary whose records are not back to back (after edits) is copied at once.
class TDictionaryCopy {
public:
    explicit TDictionaryCopy(const TItemList& items);

    // Copies up to `bytes` more from the dictionary; true once the copy is complete. A dictionary
    // that changed meanwhile is copied whole as it now is (the caller starts again on a change).
    bool CopySome(const TItemList& items, std::size_t bytes);
    // The complete copy as a list; on any thread.
    [[nodiscard]] TItemList Take();

private:
    std::optional<TItemList> whole_; // copied at once
    TByteBuffer buffer_;
    std::size_t size_ = 0;
    std::size_t copied_ = 0;
    std::size_t objects_ = 0;
};

// Loads every template file that the paths name (files and folders, in the command line's order)
// and prepares them with the dictionary (a complete copy, taken over); none when cancelled on the
// way. Progress counts the files, then the preparation as one more. Throws TStorageError.
std::optional<std::shared_ptr<const TGameVocabulary>>
LoadGameVocabulary(const std::vector<std::string>& paths, TDictionaryCopy& items, TWorkProgress& progress);

} // namespace veltron
