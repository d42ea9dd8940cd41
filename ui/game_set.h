// What the game window works on: a command set loaded from its files and the dictionary, made
// ready on a work thread for the phrase checks, lint and suites that read it.
#pragma once

#include "core/command_set.h"
#include "core/model.h"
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
};

// Loads every template file that the paths name (files and folders, in the command line's order)
// and prepares them with the dictionary (a copy, taken by the caller's thread); none when cancelled
// on the way. Progress counts the files, then the preparation as one more. Throws TStorageError.
std::optional<std::shared_ptr<const TGameVocabulary>> LoadGameVocabulary(const std::vector<std::string>& paths,
                                                                         TItemList items, TWorkProgress& progress);

} // namespace veltron
