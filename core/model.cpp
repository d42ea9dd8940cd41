#include "model.h"

#include "codepage.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <span>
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

// Where text `slot` of the record at `record` begins.
const char* TextStart(const char* record, std::size_t slot) noexcept {
    return slot == 0 ? record : record_scan::SkipTexts(record, slot);
}

std::string_view TextAt(const char* text) noexcept {
    return {text, static_cast<std::size_t>(record_scan::SkipTexts(text, 1) - text - 1)};
}

TFormParts FormOf(const char* record, std::size_t stemSlot, std::size_t caseIndex) noexcept {
    const char* stem = TextStart(record, stemSlot);
    const char* afterStem = record_scan::SkipTexts(stem, 1);
    const char* ending = caseIndex == 0 ? afterStem : record_scan::SkipTexts(afterStem, caseIndex);
    return {{stem, static_cast<std::size_t>(afterStem - 1 - stem)}, TextAt(ending)};
}

// The objects' records as the look-ups read them: the list's bytes and the start of each record.
struct TRecords {
    const char* Bytes;
    std::span<const std::uint64_t> Starts;

    [[nodiscard]] std::size_t size() const noexcept { return Starts.size(); }
    [[nodiscard]] TFormParts Form(std::size_t number, std::size_t stemSlot, std::size_t caseIndex) const noexcept {
        return FormOf(Bytes + Starts[number], stemSlot, caseIndex);
    }
};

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

std::ptrdiff_t LinearFind(const TRecords& records, std::size_t stemSlot, std::string_view word,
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

    std::ptrdiff_t Find(const TRecords& items, std::size_t kind, std::string_view word, std::size_t caseIndex) {
        TFormTable& table = tables_[kind * kCaseCount + caseIndex];
        if (!table.Built()) {
            table.Build(items);
        }
        return table.Find(items, word);
    }

    void Appended(const TRecords& items) {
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

namespace {

// The bytes of an item's record: its texts and their 14 terminators. Refuses a text holding a 00,
// which would end it early and shift every text after it.
std::size_t CheckedRecordSize(const TItem& item) {
    std::size_t size = kItemSlots;
    for (const std::string& text : item) {
        if (text.find('\0') != std::string::npos) {
            throw std::invalid_argument("TItemList: a text of an object holds a 00 byte");
        }
        size += text.size();
    }
    return size;
}

void PutRecord(char* out, const TItem& item) noexcept {
    for (const std::string& text : item) {
        std::memcpy(out, text.data(), text.size());
        out += text.size();
        *out++ = '\0';
    }
}

std::size_t RecordSizeAt(const char* record) noexcept {
    return static_cast<std::size_t>(record_scan::SkipTexts(record, kItemSlots) - record);
}

TRecords RecordsOf(const TRecordBytes& bytes, const std::vector<std::uint64_t>& starts) noexcept {
    return {bytes.Data(), starts};
}

// The starts of `records` records laid out back to back in the bytes [0, size) of a TRecordBytes.
// Throws std::invalid_argument unless the bytes are exactly that many whole records.
std::vector<std::uint64_t> SplitRecords(const char* bytes, std::size_t size, std::size_t records) {
    if (records > size / kItemSlots) {
        throw std::invalid_argument("TItemList: fewer bytes than records");
    }
    std::vector<std::uint64_t> starts;
    starts.reserve(records);
    std::size_t recordStart = 0;
    std::size_t needed = kItemSlots; // 00 bytes still to come in the current record
    // One word at a time; a word of 8 bytes holds at most one record's last 00.
    const auto scan = [&](std::size_t pos, std::uint64_t zeros) {
        const std::size_t count = record_scan::CountMarks(zeros);
        if (count < needed) {
            needed -= count;
            return;
        }
        if (starts.size() == records) {
            throw std::invalid_argument("TItemList: more records than announced");
        }
        starts.push_back(recordStart);
        recordStart = pos + record_scan::NthMarkedByte(zeros, needed) + 1;
        needed = kItemSlots - (count - needed);
    };
    std::size_t pos = 0;
    for (; size - pos >= 8; pos += 8) {
        scan(pos, record_scan::ZeroBytes(record_scan::LoadWord(bytes + pos)));
    }
    if (pos != size) { // the last bytes, without the padding after them
        scan(pos, record_scan::ZeroBytes(record_scan::LoadWord(bytes + pos)) &
                      ((std::uint64_t{1} << (8 * (size - pos))) - 1));
    }
    if (recordStart != size || starts.size() != records) {
        throw std::invalid_argument("TItemList: the bytes are not whole records");
    }
    return starts;
}

// Grows a vector by about half when it is full, so that a push_back after it cannot fail.
void MakeRoomForOneMore(std::vector<std::uint64_t>& starts) {
    if (starts.size() == starts.capacity()) {
        starts.reserve(std::max<std::size_t>(16, starts.capacity() + starts.capacity() / 2));
    }
}

} // namespace

TItemList::TItemList() = default;
TItemList::~TItemList() = default;
TItemList::TItemList(const TItemList& other)
    : bytes_(other.bytes_), starts_(other.starts_), unusedBytes_(other.unusedBytes_) {}
TItemList& TItemList::operator=(const TItemList& other) {
    if (this != &other) {
        TItemList copy(other); // a failed copy leaves this list as it was
        *this = std::move(copy);
    }
    return *this;
}
TItemList::TItemList(TItemList&& other) noexcept
    : bytes_(std::move(other.bytes_)), starts_(std::exchange(other.starts_, {})),
      unusedBytes_(std::exchange(other.unusedBytes_, 0)), index_(std::move(other.index_)) {}
TItemList& TItemList::operator=(TItemList&& other) noexcept {
    if (this != &other) {
        bytes_ = std::move(other.bytes_);
        starts_ = std::exchange(other.starts_, {});
        unusedBytes_ = std::exchange(other.unusedBytes_, 0);
        index_ = std::move(other.index_);
    }
    return *this;
}

void TItemList::CheckIndex(std::size_t index) const {
    if (index >= starts_.size()) {
        throw std::out_of_range("TItemList: no such object");
    }
}

TItem TItemList::operator[](std::size_t index) const {
    CheckIndex(index);
    TItem item;
    const char* text = RecordStart(index);
    for (std::string& slot : item) {
        const std::string_view view = TextAt(text);
        slot = view;
        text = view.data() + view.size() + 1;
    }
    return item;
}

std::string_view TItemList::Slot(std::size_t index, std::size_t slot) const {
    CheckIndex(index);
    if (slot >= kItemSlots) {
        throw std::out_of_range("TItemList: no such slot");
    }
    return TextAt(TextStart(RecordStart(index), slot));
}

std::string_view TItemList::Record(std::size_t index) const {
    CheckIndex(index);
    const char* record = RecordStart(index);
    return {record, RecordSizeAt(record)};
}

std::optional<std::string_view> TItemList::ContiguousRecords() const noexcept {
    // Replacing or removing an object out of place always leaves unused bytes, and rewriting the
    // bytes puts the records in list order; so without unused bytes the records are in order.
    if (unusedBytes_ != 0) {
        return std::nullopt;
    }
    return std::string_view(bytes_.Data(), bytes_.Size());
}

TItemList::TRecordRun TItemList::RecordRun(std::size_t first) const {
    CheckIndex(first);
    // The bytes are a sequence of whole records, those of the objects and unused ones, each with
    // 14 00 bytes. So between two starts that rise, objects next to stop - 1 lie back to back (and
    // the last of them ends where object stop begins) exactly when the bytes from the one start to
    // the other hold 14 00 bytes an object: a block of objects is checked at once.
    constexpr std::size_t kBlock = 256;
    const char* const base = bytes_.Data();
    const auto endOf = [this, base](std::size_t index) { return starts_[index] + RecordSizeAt(base + starts_[index]); };
    std::size_t last = first;
    std::uint64_t end = endOf(first);
    while (last + 1 < size() && starts_[last + 1] == end) {
        const std::size_t next = last + 1;
        const std::size_t stop = std::min(next + kBlock, size() - 1);
        const bool rising = std::is_sorted(starts_.begin() + static_cast<std::ptrdiff_t>(next),
                                           starts_.begin() + static_cast<std::ptrdiff_t>(stop) + 1);
        if (stop > next && rising &&
            static_cast<std::size_t>(std::count(base + starts_[next], base + starts_[stop], '\0')) ==
                (stop - next) * kItemSlots) {
            last = stop - 1;
            end = starts_[stop];
            continue;
        }
        // Object by object through this block (at least object next), as far as the run goes.
        const std::size_t blockEnd = std::max(next + 1, stop);
        std::size_t k = next;
        for (; k < blockEnd && starts_[k] == end; ++k) {
            last = k;
            end = endOf(k);
        }
        if (k < blockEnd) {
            break;
        }
    }
    return {{base + starts_[first], static_cast<std::size_t>(end - starts_[first])}, last - first + 1};
}

std::vector<TItem> TItemList::ToVector() const {
    std::vector<TItem> items;
    items.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) {
        items.push_back((*this)[i]);
    }
    return items;
}

std::uint64_t TItemList::AppendRecord(const TItem& item, std::size_t recordSize) {
    const std::size_t start = bytes_.Size();
    bytes_.Resize(start + recordSize);
    PutRecord(bytes_.Data() + start, item);
    return start;
}

// The record at `start` is no longer any object's: dropped when it ends the bytes, else unused.
void TItemList::Forget(std::uint64_t start, std::size_t recordSize) noexcept {
    if (start + recordSize == bytes_.Size()) {
        bytes_.Resize(start); // shrinking never fails
    } else {
        unusedBytes_ += recordSize;
    }
}

// Rewrites the records in list order once the unused bytes outweigh them, so that the bytes stay
// at most about twice the records whatever the edits. Without memory for it the bytes stay as
// they are, which is still right.
void TItemList::CompactIfWasteful() noexcept {
    const std::size_t used = bytes_.Size() - unusedBytes_;
    if (unusedBytes_ <= used) {
        return;
    }
    try {
        TRecordBytes compact;
        compact.Resize(used);
        char* out = compact.Data();
        for (std::uint64_t& start : starts_) {
            const char* record = bytes_.Data() + start;
            const std::size_t size = RecordSizeAt(record);
            std::memcpy(out, record, size);
            start = static_cast<std::uint64_t>(out - compact.Data());
            out += size;
        }
        bytes_ = std::move(compact);
        unusedBytes_ = 0;
    } catch (const std::bad_alloc&) {
    }
}

void TItemList::Add(const TItem& item) {
    const std::size_t recordSize = CheckedRecordSize(item);
    MakeRoomForOneMore(starts_);
    starts_.push_back(AppendRecord(item, recordSize));
    if (!index_) {
        return;
    }
    if (size() > kMaxIndexedItems) {
        index_.reset();
        return;
    }
    try {
        index_->Appended(RecordsOf(bytes_, starts_));
    } catch (const std::bad_alloc&) {
        // The object is in the list; without room to grow a table, the indexes are built anew
        // by the next look-up.
        index_.reset();
    }
}

void TItemList::Replace(std::size_t index, const TItem& item) {
    CheckIndex(index);
    const std::size_t recordSize = CheckedRecordSize(item);
    const std::uint64_t oldStart = starts_[index];
    const std::size_t oldSize = RecordSizeAt(RecordStart(index));
    if (recordSize == oldSize) {
        PutRecord(bytes_.Data() + oldStart, item); // in place: the records stay as they were laid out
    } else if (oldStart + oldSize == bytes_.Size()) {
        bytes_.Resize(oldStart + recordSize); // the last record in the bytes: rewritten where it stands
        PutRecord(bytes_.Data() + oldStart, item);
    } else {
        starts_[index] = AppendRecord(item, recordSize);
        unusedBytes_ += oldSize;
        CompactIfWasteful();
    }
    index_.reset();
}

void TItemList::Remove(std::size_t index) {
    CheckIndex(index);
    const std::uint64_t start = starts_[index];
    const std::size_t recordSize = RecordSizeAt(RecordStart(index));
    starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(index));
    Forget(start, recordSize);
    if (starts_.empty()) {
        Clear();
        return;
    }
    CompactIfWasteful();
    index_.reset();
}

void TItemList::Clear() noexcept {
    bytes_.Release();
    starts_ = std::vector<std::uint64_t>();
    unusedBytes_ = 0;
    index_.reset();
}

void TItemList::Assign(const std::vector<TItem>& items) {
    std::size_t total = 0;
    for (const TItem& item : items) {
        total += CheckedRecordSize(item);
    }
    TRecordBytes bytes;
    std::vector<std::uint64_t> starts;
    if (!items.empty()) {
        bytes.Resize(total);
        starts.reserve(items.size());
        char* out = bytes.Data();
        for (const TItem& item : items) {
            starts.push_back(static_cast<std::uint64_t>(out - bytes.Data()));
            PutRecord(out, item);
            out += RecordSizeAt(out);
        }
    }
    bytes_ = std::move(bytes);
    starts_ = std::move(starts);
    unusedBytes_ = 0;
    index_.reset();
}

TItemList TItemList::FromRecords(TRecordBytes::TBuffer buffer, std::size_t size, std::size_t capacity,
                                 std::size_t records) {
    TItemList list;
    if (size == 0 && records == 0) {
        return list;
    }
    list.bytes_ = TRecordBytes(std::move(buffer), size, capacity);
    list.starts_ = SplitRecords(list.bytes_.Data(), size, records);
    return list;
}

std::ptrdiff_t TItemList::FindPrefix(std::string_view word, std::size_t caseIndex) const {
    return Find(kPrefixStemSlot, word, caseIndex);
}

std::ptrdiff_t TItemList::FindMainWord(std::string_view word, std::size_t caseIndex) const {
    return Find(kMainStemSlot, word, caseIndex);
}

std::ptrdiff_t TItemList::Find(std::size_t stemSlot, std::string_view word, std::size_t caseIndex) const {
    if (caseIndex >= kCaseCount || empty()) {
        return -1;
    }
    if (size() > kMaxIndexedItems) {
        return LinearFind(RecordsOf(bytes_, starts_), stemSlot, word, caseIndex);
    }
    if (!index_) {
        index_ = std::make_unique<TFormIndex>();
    }
    return index_->Find(RecordsOf(bytes_, starts_), stemSlot == kPrefixStemSlot ? 0 : 1, word, caseIndex);
}

std::size_t TItemList::IndexMemoryBytes() const noexcept {
    return index_ ? index_->MemoryBytes() : 0;
}

std::size_t TItemList::StorageBytes() const noexcept {
    return bytes_.Capacity() + starts_.capacity() * sizeof(std::uint64_t);
}

void FreeRecordList(TItemList& list) noexcept {
    list.Clear();
}

} // namespace veltron
