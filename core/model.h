// The command model: verb forms, templates, the dictionary of objects and the item edit buffer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace veltron {

inline constexpr std::size_t kItemSlots = 14;
inline constexpr std::size_t kCaseCount = 6;
inline constexpr std::size_t kPrefixStemSlot = 0;
inline constexpr std::size_t kMainStemSlot = 7;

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

// No operation ever makes an auxiliary record; the type only gives AuxList its element type.
struct TAuxRecord {
    friend bool operator==(const TAuxRecord&, const TAuxRecord&) = default;
};

struct TTemplate {
    std::vector<TElement> Elements;
    std::string AuxText; // empty when the template has none: the file writes both alike
    std::vector<TAuxRecord> AuxList;

    friend bool operator==(const TTemplate&, const TTemplate&) = default;
};

struct TCommand {
    std::vector<std::string> Verbs;
    std::vector<TTemplate> Templates;
    // The numbers of the objects confirmed by the last analysis, in full (not cut to 8 bits).
    std::vector<std::size_t> Parameters;
};

void AddParameter(TCommand& command, std::size_t objectNumber);
// Releases every template with everything it owns; Verbs and Parameters stay.
void FreeTemplates(TCommand& command);

// The six case codes "ИП", "РП", "ДП", "ВП", "ТП", "ПП" in Windows-1251, in case-index order.
const std::vector<std::string>& CaseCodes();

// The dictionary. An object's number is its position, from 0. The list keeps lazily built look-up
// indexes of the word forms, so that finding a form does not scan a large dictionary; every change
// goes through the members below, which keep the indexes right (the first object in list order
// with a form is always the one found). Since look-ups build indexes on demand, a list is used by
// one thread at a time, even through const members.
class TItemList {
public:
    TItemList();
    ~TItemList();
    TItemList(const TItemList& other);
    TItemList& operator=(const TItemList& other);
    TItemList(TItemList&& other) noexcept;
    TItemList& operator=(TItemList&& other) noexcept;

    [[nodiscard]] std::size_t size() const noexcept { return items_.size(); }
    [[nodiscard]] bool empty() const noexcept { return items_.empty(); }
    [[nodiscard]] const TItem& operator[](std::size_t index) const { return items_[index]; }
    [[nodiscard]] const std::vector<TItem>& Items() const noexcept { return items_; }

    void Add(TItem item);
    // Replace and Remove throw std::out_of_range, changing nothing, for an index beyond the list.
    void Replace(std::size_t index, TItem item);
    void Remove(std::size_t index);
    void Clear() noexcept;                 // FreeRecordList
    void Assign(std::vector<TItem> items); // replaces the whole content (a dictionary load)

    // First object whose prefix form (slot 0 + slot 1+caseIndex) equals the word byte for byte,
    // or -1. caseIndex outside 0..5 finds nothing.
    [[nodiscard]] std::ptrdiff_t FindPrefix(std::string_view word, std::size_t caseIndex) const;
    // The same with the main form (slot 7 + slot 8+caseIndex).
    [[nodiscard]] std::ptrdiff_t FindMainWord(std::string_view word, std::size_t caseIndex) const;
    // Bytes held by the look-up indexes built so far; for measurements.
    [[nodiscard]] std::size_t IndexMemoryBytes() const noexcept;

private:
    class TFormIndex;
    std::vector<TItem> items_;
    mutable std::unique_ptr<TFormIndex> index_;
};

void FreeRecordList(TItemList& list) noexcept;

// The whole model of one run, created with the main window and alive until the program ends.
struct TModel {
    TCommand Command;
    TItemList ItemList;
    TItem CurrentItem{}; // the item dialog's edit buffer: 14 empty texts at start, never cleared
};

} // namespace veltron
