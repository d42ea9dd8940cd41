#include "model.h"

#include "codepage.h"

#include <utility>

namespace veltron {
namespace {

bool FormEquals(const TItem& item, std::size_t stemSlot, std::size_t caseIndex, std::string_view word) noexcept {
    const std::string& stem = item[stemSlot];
    const std::string& ending = item[stemSlot + 1 + caseIndex];
    return word.size() == stem.size() + ending.size() && word.substr(0, stem.size()) == stem &&
           word.substr(stem.size()) == ending;
}

std::ptrdiff_t LinearFind(const std::vector<TItem>& items, std::size_t stemSlot, std::string_view word,
                          std::size_t caseIndex) noexcept {
    if (caseIndex >= kCaseCount) {
        return -1;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (FormEquals(items[i], stemSlot, caseIndex, word)) {
            return static_cast<std::ptrdiff_t>(i);
        }
    }
    return -1;
}

} // namespace

void AddParameter(TCommand& command, std::size_t objectNumber) {
    command.Parameters.push_back(objectNumber);
}

void FreeTemplates(TCommand& command) {
    command.Templates.clear();
}

const std::vector<std::string>& CaseCodes() {
    static const std::vector<std::string> codes = {Cp1251("ИП"), Cp1251("РП"), Cp1251("ДП"),
                                                   Cp1251("ВП"), Cp1251("ТП"), Cp1251("ПП")};
    return codes;
}

class TItemList::TFormIndex {};

TItemList::TItemList() = default;
TItemList::~TItemList() = default;
TItemList::TItemList(const TItemList& other) : items_(other.items_) {}
TItemList& TItemList::operator=(const TItemList& other) {
    if (this != &other) {
        items_ = other.items_;
        index_.reset();
    }
    return *this;
}
TItemList::TItemList(TItemList&& other) noexcept = default;
TItemList& TItemList::operator=(TItemList&& other) noexcept = default;

void TItemList::Add(TItem item) {
    items_.push_back(std::move(item));
    index_.reset();
}

void TItemList::Replace(std::size_t index, TItem item) {
    items_.at(index) = std::move(item);
    index_.reset();
}

void TItemList::Remove(std::size_t index) {
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    index_.reset();
}

void TItemList::Clear() noexcept {
    items_.clear();
    index_.reset();
}

void TItemList::Assign(std::vector<TItem> items) {
    items_ = std::move(items);
    index_.reset();
}

std::ptrdiff_t TItemList::FindPrefix(std::string_view word, std::size_t caseIndex) const {
    return LinearFind(items_, kPrefixStemSlot, word, caseIndex);
}

std::ptrdiff_t TItemList::FindMainWord(std::string_view word, std::size_t caseIndex) const {
    return LinearFind(items_, kMainStemSlot, word, caseIndex);
}

void FreeRecordList(TItemList& list) noexcept {
    list.Clear();
}

} // namespace veltron
