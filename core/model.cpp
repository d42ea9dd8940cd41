#include "model.h"

#include "codepage.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

namespace veltron {
namespace {

constexpr std::array<std::size_t, 2> kStemSlots = {kPrefixStemSlot, kMainStemSlot}; // prefix and main forms

// Stem and ending of one word form, without joining them.
struct TFormParts {
    std::string_view Stem;
    std::string_view Ending;
};

TFormParts FormOf(const TItem& item, std::size_t stemSlot, std::size_t caseIndex) noexcept {
    return {item[stemSlot], item[stemSlot + 1 + caseIndex]};
}

bool FormEquals(const TFormParts& form, std::string_view word) noexcept {
    return word.size() == form.Stem.size() + form.Ending.size() && word.substr(0, form.Stem.size()) == form.Stem &&
           word.substr(form.Stem.size()) == form.Ending;
}

// Whether two forms are the same text, however each is split between stem and ending.
bool SameForm(const TFormParts& a, const TFormParts& b) noexcept {
    if (a.Stem.size() + a.Ending.size() != b.Stem.size() + b.Ending.size()) {
        return false;
    }
    const TFormParts& shorter = a.Stem.size() <= b.Stem.size() ? a : b;
    const TFormParts& longer = a.Stem.size() <= b.Stem.size() ? b : a;
    const std::size_t overlap = longer.Stem.size() - shorter.Stem.size();
    return longer.Stem.substr(0, shorter.Stem.size()) == shorter.Stem &&
           longer.Stem.substr(shorter.Stem.size()) == shorter.Ending.substr(0, overlap) &&
           shorter.Ending.substr(overlap) == longer.Ending;
}

// Hashes the bytes of one or more parts in turn, so that a form hashes like its joined text. The
// bytes are gathered into 64-bit words, each mixed in with one multiplication; a 64-bit finaliser
// then spreads every input bit over the low bits that pick the table position.
class THasher {
public:
    void Add(std::string_view bytes) noexcept {
        for (const char c : bytes) {
            word_ |= std::uint64_t{static_cast<unsigned char>(c)} << (8 * filled_);
            if (++filled_ == 8) {
                MixWord();
            }
        }
        length_ += bytes.size();
    }

    [[nodiscard]] std::uint64_t Value() const noexcept {
        std::uint64_t h = (state_ ^ word_ ^ (length_ * kMultiplier)) * kMultiplier;
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
        h *= 0xC4CEB9FE1A85EC53ull;
        h ^= h >> 33;
        return h;
    }

private:
    static constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;

    void MixWord() noexcept {
        state_ = std::rotl((state_ ^ word_) * kMultiplier, 29);
        word_ = 0;
        filled_ = 0;
    }

    std::uint64_t state_ = 0xCBF29CE484222325ull;
    std::uint64_t word_ = 0;
    unsigned filled_ = 0;
    std::size_t length_ = 0;
};

std::uint64_t HashOf(const TFormParts& form) noexcept {
    THasher hasher;
    hasher.Add(form.Stem);
    hasher.Add(form.Ending);
    return hasher.Value();
}

std::uint64_t HashOf(std::string_view word) noexcept {
    THasher hasher;
    hasher.Add(word);
    return hasher.Value();
}

std::ptrdiff_t LinearFind(const std::vector<TItem>& items, std::size_t stemSlot, std::string_view word,
                          std::size_t caseIndex) noexcept {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (FormEquals(FormOf(items[i], stemSlot, caseIndex), word)) {
            return static_cast<std::ptrdiff_t>(i);
        }
    }
    return -1;
}

// One open-addressing table (linear probing) for one kind of form in one case. It holds each
// distinct form once, as the number of the first object in list order that has it. At most half
// the slots are used, so probe runs stay short.
//
// A slot holds the object number + 1 in its low bits (0 being a free slot) and, in the bits that
// the numbers of this list leave over, a tag of the form's hash: most slots of another form are
// passed over without touching their object, which would be a cache miss in a big dictionary.
class TFormTable {
public:
    TFormTable(std::size_t stemSlot, std::size_t caseIndex) : stemSlot_(stemSlot), caseIndex_(caseIndex) {}

    [[nodiscard]] bool Built() const noexcept { return !slots_.empty(); }

    void Build(const std::vector<TItem>& items) {
        // All hashes first, in one forward pass over the objects; the insertions then fetch their
        // slots a little ahead, since in a big table nearly every one would otherwise wait on memory.
        std::vector<std::uint64_t> hashes(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            hashes[i] = HashOf(FormOf(items[i], stemSlot_, caseIndex_));
        }
        Allocate(CapacityFor(items.size()), items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i + kPrefetchDistance < items.size()) {
                Prefetch(&slots_[hashes[i + kPrefetchDistance] & mask_]);
            }
            InsertIfNew(items, i, hashes[i]);
        }
        // Mostly-equal forms (every object without a prefix has the empty prefix form) leave a
        // big table nearly empty: move the few entries to a table of fitting size.
        if (CapacityFor(used_) < slots_.size()) {
            Rehash(CapacityFor(used_), items.size(), [&hashes](std::size_t number) { return hashes[number]; });
        }
    }

    // Keeps the table right when object number `index`, the last one, has just been appended.
    void Append(const std::vector<TItem>& items, std::size_t index) {
        if (CapacityFor(used_ + 1) > slots_.size() || std::bit_width(items.size()) > numberBits_) {
            Rehash(CapacityFor(used_ + 1), items.size(),
                   [this, &items](std::size_t number) { return HashOf(FormOf(items[number], stemSlot_, caseIndex_)); });
        }
        InsertIfNew(items, index, HashOf(FormOf(items[index], stemSlot_, caseIndex_)));
    }

    [[nodiscard]] std::ptrdiff_t Find(const std::vector<TItem>& items, std::string_view word) const noexcept {
        const std::uint64_t hash = HashOf(word);
        const std::uint32_t tag = TagOf(hash);
        for (std::size_t pos = hash & mask_;; pos = (pos + 1) & mask_) {
            const std::uint32_t entry = slots_[pos];
            if (entry == kFree) {
                return -1;
            }
            if ((entry & ~numberMask_) == tag &&
                FormEquals(FormOf(items[NumberOf(entry)], stemSlot_, caseIndex_), word)) {
                return static_cast<std::ptrdiff_t>(NumberOf(entry));
            }
        }
    }

    [[nodiscard]] std::size_t MemoryBytes() const noexcept { return slots_.capacity() * sizeof(std::uint32_t); }

private:
    static constexpr std::uint32_t kFree = 0;
    static constexpr std::size_t kMinCapacity = 16;
    static constexpr std::size_t kPrefetchDistance = 32;

    static void Prefetch(const void* address) noexcept {
#if defined(__GNUC__) || defined(__clang__)
        __builtin_prefetch(address, 1);
#else
        (void)address;
#endif
    }

    // A power of two at least twice the number of entries.
    static std::size_t CapacityFor(std::size_t entries) noexcept {
        return std::max(kMinCapacity, std::bit_ceil(entries * 2));
    }

    // Room for the numbers of a list of `objects` objects; the remaining high bits carry the tag.
    void Allocate(std::size_t capacity, std::size_t objects) {
        slots_ = std::vector<std::uint32_t>(capacity, kFree);
        mask_ = capacity - 1;
        used_ = 0;
        numberBits_ = static_cast<unsigned>(std::bit_width(objects));
        numberMask_ = static_cast<std::uint32_t>((std::uint64_t{1} << numberBits_) - 1);
    }

    // The tag in place, in the slot's high bits; 0 when the numbers take all 32 bits.
    [[nodiscard]] std::uint32_t TagOf(std::uint64_t hash) const noexcept {
        return static_cast<std::uint32_t>(hash >> 32) & ~numberMask_;
    }

    [[nodiscard]] std::size_t NumberOf(std::uint32_t entry) const noexcept {
        return (entry & numberMask_) - 1;
    }

    void Place(std::uint64_t hash, std::size_t number) noexcept {
        std::size_t pos = hash & mask_;
        while (slots_[pos] != kFree) {
            pos = (pos + 1) & mask_;
        }
        slots_[pos] = TagOf(hash) | static_cast<std::uint32_t>(number + 1);
        ++used_;
    }

    void InsertIfNew(const std::vector<TItem>& items, std::size_t index, std::uint64_t hash) {
        const TFormParts form = FormOf(items[index], stemSlot_, caseIndex_);
        const std::uint32_t tag = TagOf(hash);
        std::size_t pos = hash & mask_;
        for (; slots_[pos] != kFree; pos = (pos + 1) & mask_) {
            const std::uint32_t entry = slots_[pos];
            if ((entry & ~numberMask_) == tag &&
                SameForm(FormOf(items[NumberOf(entry)], stemSlot_, caseIndex_), form)) {
                return; // an earlier object has this form and stays the one found
            }
        }
        slots_[pos] = tag | static_cast<std::uint32_t>(index + 1);
        ++used_;
    }

    // Moves the entries to a table of the given capacity, for a list of `objects` objects. The
    // entries are taken in list order, which walks the objects forward instead of at random.
    template <typename THashOfNumber>
    void Rehash(std::size_t capacity, std::size_t objects, const THashOfNumber& hashOf) {
        std::vector<bool> held(objects, false);
        for (const std::uint32_t entry : slots_) {
            if (entry != kFree) {
                held[NumberOf(entry)] = true;
            }
        }
        Allocate(capacity, objects);
        for (std::size_t i = 0; i < held.size(); ++i) {
            if (held[i]) {
                Place(hashOf(i), i);
            }
        }
    }

    std::size_t stemSlot_;
    std::size_t caseIndex_;
    std::vector<std::uint32_t> slots_;
    std::size_t mask_ = 0;
    std::size_t used_ = 0;
    unsigned numberBits_ = 0;
    std::uint32_t numberMask_ = 0;
};

} // namespace

// Twelve tables, one per kind of form and case, each built on its first look-up.
class TItemList::TFormIndex {
public:
    TFormIndex() {
        for (const std::size_t stemSlot : kStemSlots) {
            for (std::size_t c = 0; c < kCaseCount; ++c) {
                tables_.emplace_back(stemSlot, c);
            }
        }
    }

    std::ptrdiff_t Find(const std::vector<TItem>& items, std::size_t kind, std::string_view word,
                        std::size_t caseIndex) {
        TFormTable& table = tables_[kind * kCaseCount + caseIndex];
        if (!table.Built()) {
            table.Build(items);
        }
        return table.Find(items, word);
    }

    void Appended(const std::vector<TItem>& items) {
        for (TFormTable& table : tables_) {
            if (table.Built()) {
                table.Append(items, items.size() - 1);
            }
        }
    }

    [[nodiscard]] std::size_t MemoryBytes() const noexcept {
        std::size_t bytes = 0;
        for (const TFormTable& table : tables_) {
            bytes += table.MemoryBytes();
        }
        return bytes;
    }

private:
    std::vector<TFormTable> tables_;
};

namespace {

// Object numbers are held as 32-bit values; a list beyond that is searched without an index.
constexpr std::size_t kMaxIndexedItems = std::numeric_limits<std::uint32_t>::max() - 1;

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

TItemList::TItemList() = default;
TItemList::~TItemList() = default;
TItemList::TItemList(const TItemList& other) : items_(other.items_) {}
TItemList& TItemList::operator=(const TItemList& other) {
    if (this != &other) {
        TItemList copy(other); // a failed copy leaves this list as it was
        *this = std::move(copy);
    }
    return *this;
}
TItemList::TItemList(TItemList&& other) noexcept = default;
TItemList& TItemList::operator=(TItemList&& other) noexcept = default;

void TItemList::Add(TItem item) {
    items_.push_back(std::move(item));
    if (!index_) {
        return;
    }
    if (items_.size() > kMaxIndexedItems) {
        index_.reset();
        return;
    }
    try {
        index_->Appended(items_);
    } catch (const std::bad_alloc&) {
        // The object is in the list; without room to grow a table, the indexes are built anew
        // by the next look-up.
        index_.reset();
    }
}

void TItemList::Replace(std::size_t index, TItem item) {
    items_.at(index) = std::move(item);
    index_.reset();
}

void TItemList::Remove(std::size_t index) {
    if (index >= items_.size()) {
        throw std::out_of_range("TItemList::Remove: no such object");
    }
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
    if (caseIndex >= kCaseCount) {
        return -1;
    }
    if (items_.size() > kMaxIndexedItems) {
        return LinearFind(items_, kPrefixStemSlot, word, caseIndex);
    }
    if (!index_) {
        index_ = std::make_unique<TFormIndex>();
    }
    return index_->Find(items_, 0, word, caseIndex);
}

std::ptrdiff_t TItemList::FindMainWord(std::string_view word, std::size_t caseIndex) const {
    if (caseIndex >= kCaseCount) {
        return -1;
    }
    if (items_.size() > kMaxIndexedItems) {
        return LinearFind(items_, kMainStemSlot, word, caseIndex);
    }
    if (!index_) {
        index_ = std::make_unique<TFormIndex>();
    }
    return index_->Find(items_, 1, word, caseIndex);
}

std::size_t TItemList::IndexMemoryBytes() const noexcept {
    return index_ ? index_->MemoryBytes() : 0;
}

void FreeRecordList(TItemList& list) noexcept {
    list.Clear();
}

} // namespace veltron
