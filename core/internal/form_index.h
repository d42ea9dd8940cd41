// The dictionary's look-up indexes of word forms; internal to the core.
#pragma once

#include "model.h"
#include "record_scan.h"

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace veltron {

// The kinds of form: the prefix form (stem slot 0) and the main form (stem slot 7).
inline constexpr std::array<std::size_t, 2> kStemSlots = {kPrefixStemSlot, kMainStemSlot};

// The first object, in list order, whose form of the given kind and case equals the word, found by
// a scan; -1 when there is none.
std::ptrdiff_t ScanForForm(const TRecords& records, std::size_t stemSlot, std::string_view word,
                           std::size_t caseIndex) noexcept;

class TFormTable;

// Twelve tables, one per kind of form and case, each built on its first look-up.
class TFormIndex {
public:
    TFormIndex();
    TFormIndex(const TFormIndex&) = delete;
    TFormIndex& operator=(const TFormIndex&) = delete;
    TFormIndex(TFormIndex&&) = delete;
    TFormIndex& operator=(TFormIndex&&) = delete;
    ~TFormIndex();

    // kind 0 for the prefix form, 1 for the main form; caseIndex from 0 to 5.
    std::ptrdiff_t Find(const TRecords& items, std::size_t kind, std::string_view word, std::size_t caseIndex);
    // Builds both kinds of table for each case index given (those from 0 to 5).
    void Prepare(const TRecords& items, std::span<const std::size_t> caseIndexes);
    // Keeps the built tables right after the list's last object was appended.
    void Appended(const TRecords& items);
    [[nodiscard]] std::size_t MemoryBytes() const noexcept;

private:
    std::vector<TFormTable> tables_;
};

} // namespace veltron
