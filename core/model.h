// The command model: verb forms, templates, the dictionary of objects and the item edit buffer.
#pragma once

#include "core/record_bytes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace veltron {

class TFormIndex; // the look-up indexes, internal to the core

// A word made ready to be looked up in many tables: hashed once, under the key the tables are
// built with now (a table built under another key hashes it again). It views the word, which must
// outlive it.
class TLookupWord {
public:
    // Only for assigning a word to later: it is not looked up before.
    TLookupWord() = default;
    explicit TLookupWord(std::string_view word) noexcept;

    [[nodiscard]] std::string_view Text() const noexcept { return text_; }

private:
    friend class TFormIndex;

    std::string_view text_;
    // Left unset by the default constructor: a phrase's look-ups keep a row of words that are
    // hashed only when first looked up.
    std::uint64_t hash_;          // NOLINT(cppcoreguidelines-pro-type-member-init)
    std::uint64_t keySeed_;       // NOLINT(cppcoreguidelines-pro-type-member-init)
    std::uint64_t keyMultiplier_; // NOLINT(cppcoreguidelines-pro-type-member-init)
};

// The first object with a word as its prefix form and the first with it as its main form, in one
// case; -1 where there is none.
struct TFormsFound {
    std::ptrdiff_t Prefix = -1;
    std::ptrdiff_t Main = -1;
};

inline constexpr std::size_t kCaseCount = 6;
// Each of the two words of an object: its stem, then one ending per case.
inline constexpr std::size_t kWordSlots = 1 + kCaseCount;
inline constexpr std::size_t kPrefixStemSlot = 0;
inline constexpr std::size_t kMainStemSlot = kPrefixStemSlot + kWordSlots;
inline constexpr std::size_t kItemSlots = 2 * kWordSlots;

// One dictionary object: slot 0 the prefix stem, 1-6 its endings in case order, 7 the main stem,
// 8-13 its endings in case order.
using TItem = std::array<std::string, kItemSlots>;

// Element codes that the editor makes; a template file may bring any other byte value.
inline constexpr std::uint8_t kObjectElement = 0;
inline constexpr std::uint8_t kConstantElement = 1;

struct TElement {
    std::uint8_t Code = kObjectElement;
    std::string Param;

    friend bool operator==(const TElement&, const TElement&) = default;
};

struct TTemplate {
    std::vector<TElement> Elements;
    std::string AuxText; // empty when the template has none: the file writes both alike

    friend bool operator==(const TTemplate&, const TTemplate&) = default;
};

struct TCommand {
    std::vector<std::string> Verbs;
    std::vector<TTemplate> Templates;
    // The numbers of the objects confirmed by the last analysis, in full (not cut to 8 bits).
    std::vector<std::size_t> Parameters;
};

// Releases every template with everything it owns; Verbs and Parameters stay.
void FreeTemplates(TCommand& command);

// The six case codes "ИП", "РП", "ДП", "ВП", "ТП", "ПП" in Windows-1251, in case-index order.
const std::vector<std::string>& CaseCodes();
// The case index of a case code, letter case not counting ("вп" is "ВП"), as every reader of a
// template takes it; kCaseCount for a code that is none of CaseCodes().
[[nodiscard]] std::size_t CaseIndexOf(std::string_view code) noexcept;

// The dictionary. An object's number is its position, from 0.
//
// The objects are kept compactly: each as its record, the 14 texts each followed by one 00 (the
// dictionary file's layout), in one run of bytes, with the start of each record. No text of the
// list holds a 00. Additions append records; a replaced or removed object leaves its old record
// behind as unused bytes, and once these outweigh the records in use the bytes are rewritten in
// list order. The texts are handed out as copies (operator[], ToVector) or as views into the list
// (Slot, Record), valid until its next change.
//
// The list keeps lazily built look-up indexes of the word forms, so that finding a form does not
// scan a large dictionary; every change goes through the members below, which keep the indexes
// right (the first object in list order with a form is always the one found). Since look-ups
// build indexes on demand, a list is used by one thread at a time, even through const members;
// PrepareLookups is the exception that lets many threads look words up at once.
class TItemList {
public:
    TItemList();
    ~TItemList();
    TItemList(const TItemList& other);
    TItemList& operator=(const TItemList& other);
    TItemList(TItemList&& other) noexcept;
    TItemList& operator=(TItemList&& other) noexcept;

    [[nodiscard]] std::size_t size() const noexcept { return starts_.size(); }
    [[nodiscard]] bool empty() const noexcept { return starts_.empty(); }
    // A copy of one object. Slot and Record view the list's own bytes instead, without copying.
    // All three throw std::out_of_range for an index beyond the list (or a slot beyond 13).
    [[nodiscard]] TItem operator[](std::size_t index) const;
    [[nodiscard]] std::string_view Slot(std::size_t index, std::size_t slot) const;
    // The object's record: its 14 texts, each followed by one 00.
    [[nodiscard]] std::string_view Record(std::size_t index) const;
    // Every record in list order, back to back, while the list holds no bytes besides them: after
    // a load, an Assign or additions only; after a Replace or Remove, until the bytes are next
    // rewritten, nothing.
    [[nodiscard]] std::optional<std::string_view> ContiguousRecords() const noexcept;
    // The records of objects first, first + 1, ... for as long as each lies right after the one
    // before: their bytes and their number (at least 1). Throws std::out_of_range beyond the list.
    struct TRecordRun {
        std::string_view Bytes;
        std::size_t Objects;
    };
    [[nodiscard]] TRecordRun RecordRun(std::size_t first) const;
    // Copies of all objects, in list order.
    [[nodiscard]] std::vector<TItem> ToVector() const;

    // Add, Replace and Assign throw std::invalid_argument, changing nothing, for an object with a
    // 00 byte in one of its texts: the records end every text at a 00.
    void Add(const TItem& item);
    // Replace and Remove throw std::out_of_range, changing nothing, for an index beyond the list.
    void Replace(std::size_t index, const TItem& item);
    void Remove(std::size_t index);
    void Clear() noexcept;
    void Assign(const std::vector<TItem>& items); // replaces the whole content

    // A list that takes over `records` records laid out back to back in the first `size` bytes of
    // a buffer of `capacity` bytes (at least size + kRecordPadding), as a dictionary file holds
    // them when every text ends at its 00. Throws std::invalid_argument, when the bytes are not
    // exactly that many whole records or the buffer has no room for the padding.
    [[nodiscard]] static TItemList FromRecords(TByteBuffer buffer, std::size_t size, std::size_t capacity,
                                               std::size_t records);

    // The same when the first `size` bytes are exactly whole records, counted here; otherwise
    // nothing, and the buffer stays with the caller. Throws std::invalid_argument when the buffer
    // has no room for the padding.
    [[nodiscard]] static std::optional<TItemList> FromWholeRecords(TByteBuffer& buffer, std::size_t size,
                                                                   std::size_t capacity);

    // First object whose prefix form (slot 0 + slot 1+caseIndex) equals the word byte for byte, ё
    // and е counting as one letter (SameLetters), or -1. caseIndex outside 0..5 finds nothing.
    [[nodiscard]] std::ptrdiff_t FindPrefix(std::string_view word, std::size_t caseIndex) const;
    // The same with the main form (slot 7 + slot 8+caseIndex).
    [[nodiscard]] std::ptrdiff_t FindMainWord(std::string_view word, std::size_t caseIndex) const;
    // Every object with a form, in list order: the object after `after` whose form of the kind
    // (kPrefixStemSlot or kMainStemSlot) in the case equals the word as FindPrefix compares it, or
    // -1. `after` must be an object with that form, as a look-up gave it. Only reads the list:
    // through the links of a built table, else by a scan.
    [[nodiscard]] std::ptrdiff_t NextWithForm(std::size_t stemSlot, std::string_view word, std::size_t caseIndex,
                                              std::size_t after) const;
    // FindPrefix (kPrefixStemSlot) or FindMainWord (kMainStemSlot) in a case for which the look-ups
    // may not be prepared: the first such look-up builds the tables of every case, once, so that
    // this may be called from many threads at once, as a prepared look-up may.
    [[nodiscard]] std::ptrdiff_t FindInAnyCase(std::size_t stemSlot, std::string_view word,
                                               std::size_t caseIndex) const;
    // Of the cases in `cases` (bit c for case index c), those in which some object's prefix or
    // main form equals the word, compared as FindPrefix compares. May be called from many threads
    // at once after PrepareLookups, as FindInAnyCase may; builds no table until scans have cost
    // about as much as the tables.
    [[nodiscard]] unsigned CasesWithForm(std::string_view word, unsigned cases) const;
    // Whether the object's form of the kind in the case equals the word, compared as FindPrefix
    // compares. Throws std::out_of_range for an object beyond the list.
    [[nodiscard]] bool HasForm(std::size_t object, std::size_t stemSlot, std::string_view word,
                               std::size_t caseIndex) const;
    // FindPrefix (prefix set) or FindMainWord for each word, into found (as many places): for many
    // words quicker than one at a time, since the waits on memory of their look-ups overlap.
    void FindForms(std::span<const std::string_view> words, std::size_t caseIndex, bool prefix,
                   std::span<std::ptrdiff_t> found) const;
    // FindPrefix and FindMainWord of one word in one case at once: one hash for both tables, whose
    // slots are fetched together.
    [[nodiscard]] TFormsFound FindBothForms(const TLookupWord& word, std::size_t caseIndex) const;
    // Starts fetching what FindBothForms will read for the words in the cases (bit c for case index
    // c) whose tables are built: the slots, the records they most likely name and those objects'
    // links, so that the waits on memory of all the words overlap. Changes nothing; may be called
    // from many threads at once wherever FindPrefix may.
    void FetchForms(std::span<const TLookupWord> words, unsigned cases) const noexcept;
    // Builds now every look-up table for the given case indexes (indexes outside 0..5 are passed
    // over), for both kinds of form. Afterwards FindPrefix and FindMainWord in those cases change
    // nothing in the list, so that any number of threads may call them at once, until the list is
    // next changed (Add, Replace, Remove, Clear, Assign or an assignment to it), which needs
    // another PrepareLookups. Throws std::bad_alloc, leaving the look-ups as they were.
    void PrepareLookups(std::span<const std::size_t> caseIndexes) const;
    // The words that a phrase is about to look up (FindPrefix, FindMainWord, NextWithForm,
    // CasesWithForm) in the given cases, looked up ahead by one scan of the list for all of them
    // where their look-ups would each scan it; changes no answer. As the look-ups, not while other
    // threads look words up.
    void LookAhead(std::span<const std::string_view> words, std::span<const std::size_t> caseIndexes) const;
    // Bytes held by the look-up indexes built so far; for measurements.
    [[nodiscard]] std::size_t IndexMemoryBytes() const noexcept;
    // Bytes held by the objects (records, unused bytes and record starts); for measurements.
    [[nodiscard]] std::size_t StorageBytes() const noexcept;

private:
    [[nodiscard]] const char* RecordStart(std::size_t index) const noexcept { return bytes_.Data() + starts_[index]; }
    void CheckIndex(std::size_t index) const;
    [[nodiscard]] std::ptrdiff_t Find(std::size_t stemSlot, std::string_view word, std::size_t caseIndex) const;
    // Appends the item's record to the bytes; returns where it starts.
    std::uint64_t AppendRecord(const TItem& item, std::size_t recordSize);
    void Forget(std::uint64_t start, std::size_t recordSize) noexcept;
    void CompactIfWasteful() noexcept;

    friend struct TItemListInternals; // the core's own tests look at the indexes

    TRecordBytes bytes_;
    TRecordStarts starts_;
    std::size_t unusedBytes_ = 0; // in bytes_: records of objects replaced or removed
    mutable std::unique_ptr<TFormIndex> index_;
};

// A dictionary that any number of threads may read at once, for the entry points that analyse on
// several threads: only ShareItems makes one, once it has prepared the look-ups of the cases given
// (PrepareLookups). It stays valid until the list is next changed.
class TSharedItems {
public:
    [[nodiscard]] const TItemList& Items() const noexcept { return *items_; }

private:
    explicit TSharedItems(const TItemList& items) noexcept : items_(&items) {}
    friend TSharedItems ShareItems(const TItemList& items, std::span<const std::size_t> caseIndexes);

    const TItemList* items_;
};

// Prepares the look-ups of the cases and gives the list to share; throws std::bad_alloc as
// PrepareLookups does.
[[nodiscard]] TSharedItems ShareItems(const TItemList& items, std::span<const std::size_t> caseIndexes);

// An object's name as its author wrote it, in the nominative (Windows-1251): the qualifying word's
// form in the first case, a space and the main word's form in the first case; the main word alone
// when the object has no qualifying word (an empty prefix form). Throws std::out_of_range for a
// number beyond the list.
[[nodiscard]] std::string NominativeName(const TItemList& items, std::size_t object);
// The same in any case (caseIndex 0..5, in the order of CaseCodes), as a player would type it:
// "медную лампу". Throws std::out_of_range beyond the list or the cases.
[[nodiscard]] std::string ObjectForm(const TItemList& items, std::size_t object, std::size_t caseIndex);

// The whole model of one run, created with the main window and alive until the program ends.
struct TModel {
    TCommand Command;
    TItemList ItemList;
    TItem CurrentItem{}; // the item dialog's edit buffer: 14 empty texts at start, never cleared
};

} // namespace veltron
