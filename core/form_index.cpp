#include "form_index.h"

#include <algorithm>
#include <bit>
#include <optional>

namespace veltron {
namespace {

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

} // namespace

std::ptrdiff_t ScanForForm(const TRecords& records, std::size_t stemSlot, std::string_view word,
                           std::size_t caseIndex) noexcept {
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (FormEquals(records.Form(i, stemSlot, caseIndex), word)) {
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

    void Build(const TRecords& items) {
        // All hashes first, in one forward pass over the objects; the insertions then fetch their
        // slots a little ahead, since in a big table nearly every one would otherwise wait on memory.
        std::vector<std::uint64_t> hashes(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            hashes[i] = HashOf(items.Form(i, stemSlot_, caseIndex_));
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
    void Append(const TRecords& items, std::size_t index) {
        if (CapacityFor(used_ + 1) > slots_.size() || std::bit_width(items.size()) > numberBits_) {
            Rehash(CapacityFor(used_ + 1), items.size(),
                   [this, &items](std::size_t number) { return HashOf(items.Form(number, stemSlot_, caseIndex_)); });
        }
        InsertIfNew(items, index, HashOf(items.Form(index, stemSlot_, caseIndex_)));
    }

    [[nodiscard]] std::ptrdiff_t Find(const TRecords& items, std::string_view word) const noexcept {
        const std::uint64_t hash = HashOf(word);
        const std::uint32_t tag = TagOf(hash);
        for (std::size_t pos = hash & mask_;; pos = (pos + 1) & mask_) {
            const std::uint32_t entry = slots_[pos];
            if (entry == kFree) {
                return -1;
            }
            if ((entry & ~numberMask_) == tag && FormEquals(items.Form(NumberOf(entry), stemSlot_, caseIndex_), word)) {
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

    void InsertIfNew(const TRecords& items, std::size_t index, std::uint64_t hash) {
        const std::uint32_t tag = TagOf(hash);
        std::size_t pos = hash & mask_;
        std::optional<TFormParts> form; // found in the record only when a tag matches
        for (; slots_[pos] != kFree; pos = (pos + 1) & mask_) {
            const std::uint32_t entry = slots_[pos];
            if ((entry & ~numberMask_) != tag) {
                continue;
            }
            if (!form) {
                form = items.Form(index, stemSlot_, caseIndex_);
            }
            if (SameForm(items.Form(NumberOf(entry), stemSlot_, caseIndex_), *form)) {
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

TFormIndex::TFormIndex() {
    for (const std::size_t stemSlot : kStemSlots) {
        for (std::size_t c = 0; c < kCaseCount; ++c) {
            tables_.emplace_back(stemSlot, c);
        }
    }
}

TFormIndex::~TFormIndex() = default;

std::ptrdiff_t TFormIndex::Find(const TRecords& items, std::size_t kind, std::string_view word, std::size_t caseIndex) {
    TFormTable& table = tables_[kind * kCaseCount + caseIndex];
    if (!table.Built()) {
        table.Build(items);
    }
    return table.Find(items, word);
}

void TFormIndex::Prepare(const TRecords& items, std::span<const std::size_t> caseIndexes) {
    for (const std::size_t caseIndex : caseIndexes) {
        for (std::size_t kind = 0; kind < kStemSlots.size() && caseIndex < kCaseCount; ++kind) {
            TFormTable& table = tables_[kind * kCaseCount + caseIndex];
            if (!table.Built()) {
                table.Build(items);
            }
        }
    }
}

void TFormIndex::Appended(const TRecords& items) {
    for (TFormTable& table : tables_) {
        if (table.Built()) {
            table.Append(items, items.size() - 1);
        }
    }
}

std::size_t TFormIndex::MemoryBytes() const noexcept {
    std::size_t bytes = 0;
    for (const TFormTable& table : tables_) {
        bytes += table.MemoryBytes();
    }
    return bytes;
}

} // namespace veltron
