// A recognition's result as the glue (web/veltron.js, readResult) reads it straight from the
// module's memory and builds the object of `veltron-cli check --json` from it: numbers as 32-bit
// words, every text in UTF-16 (one code unit per Windows-1251 byte) in one block, so that the glue
// decodes all texts in one go. Writing JSON here and parsing it there cost several times as much.
//
// The words, in order (a list: its count, then its items; an optional: 0, or 1 and its value; a
// text: its length in code units, its units being the next ones of the block):
//   0 (a result; 1: a phrase refused, then the address of its JSON), the block's address, its length,
//   the phrase (text), the report (list of texts), the outcome (text), the parameters (list),
//   the template (optional), the objects (list), their names (list of texts), the command
//   (optional text), the verb (optional text), the candidates (list of lists), the failure
//   (optional: reason, word (texts), position, template, element (optionals), objects (list)),
//   the suggestions (whether they are verb forms, then a list: each its text and either the
//   names of its commands (list of texts) or its objects (list)).
#pragma once

#include "core/command_set.h"
#include "core/model.h"
#include "core/suggestions.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace veltron::web {

// Items (the record's words, its texts' UTF-16 code units) written into room that is filled only
// when it grows, not each time something is added to it.
template <typename TItem> class TBlock {
public:
    void Clear() noexcept { size_ = 0; }
    void Release() noexcept {
        std::vector<TItem>().swap(room_);
        size_ = 0;
    }
    [[nodiscard]] std::size_t Size() const noexcept { return size_; }
    [[nodiscard]] std::size_t Room() const noexcept { return room_.size(); }
    [[nodiscard]] const TItem* Data() const noexcept { return room_.data(); }
    TItem& operator[](std::size_t at) noexcept { return room_[at]; }
    // The next count items, to be written.
    TItem* Extend(std::size_t count) {
        if (room_.size() - size_ < count) {
            room_.resize(std::max(room_.size() * 2, size_ + count));
        }
        TItem* at = room_.data() + size_;
        size_ += count;
        return at;
    }
    void Push(TItem item) { *Extend(1) = item; }

private:
    std::vector<TItem> room_;
    std::size_t size_ = 0;
};

class TResultRecord {
public:
    // Starts a result for the phrase as checked (Windows-1251); the room of the last one is kept
    // unless it was large.
    void Begin(std::string_view phrase);
    // One report line (Windows-1251); usable as the analysis's report sink.
    void ReportLine(std::string_view line);
    // The result's fields after the report; the record is then complete.
    void End(const TSetAnalysisResult& result, const std::vector<TNamedCommand>& commands, const TItemList& items,
             std::span<const TSuggestion> suggestions);
    // A record of a phrase refused, whose JSON (UTF-16, as the module's answers) is at json.
    void Refused(const char16_t* json);

    [[nodiscard]] const std::uint32_t* Words() const noexcept { return words_.Data(); }

private:
    void Number(std::size_t number) { words_.Push(static_cast<std::uint32_t>(number)); }
    void Numbers(const std::vector<std::size_t>& numbers);
    void OptionalNumber(const std::optional<std::size_t>& number);
    void Text(std::string_view cp1251);
    void Name(const TItemList& items, std::size_t object);
    void Units(std::string_view cp1251); // the text's code units alone
    void Utf8Text(std::string_view utf8);
    void Failure(const std::optional<TFailure>& failure);
    void Suggestions(TOutcome outcome, std::span<const TSuggestion> suggestions,
                     const std::vector<TNamedCommand>& commands);

    TBlock<std::uint32_t> words_;
    TBlock<char16_t> texts_;
    std::size_t reportCountAt_ = 0;
};

} // namespace veltron::web
