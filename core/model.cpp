#include "core/model.h"

#include "core/codepage.h"
#include "core/internal/form_index.h"
#include "core/internal/record_scan.h"
#include "platform/parallel.h"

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

// Object numbers are held as 32-bit values; a list beyond that is searched without an index.
constexpr std::size_t kMaxIndexedItems = std::numeric_limits<std::uint32_t>::max() - 1;

} // namespace

void FreeTemplates(TCommand& command) {
    command.Templates.clear();
}

const std::vector<std::string>& CaseCodes() {
    static const std::vector<std::string> codes = {Cp1251("ИП"), Cp1251("РП"), Cp1251("ДП"),
                                                   Cp1251("ВП"), Cp1251("ТП"), Cp1251("ПП")};
    return codes;
}

std::size_t CaseIndexOf(std::string_view code) noexcept {
    const std::vector<std::string>& codes = CaseCodes();
    if (code.size() != 2) { // every code is two letters
        return kCaseCount;
    }
    for (std::size_t i = 0; i < kCaseCount; ++i) {
        if (codes[i] == code) { // as the editor writes them
            return i;
        }
    }
    const char first = LowerChar(code[0]);
    const char second = LowerChar(code[1]);
    for (std::size_t i = 0; i < kCaseCount; ++i) {
        if (LowerChar(codes[i][0]) == first && LowerChar(codes[i][1]) == second) {
            return i;
        }
    }
    return kCaseCount;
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

TRecords RecordsOf(const TRecordBytes& bytes, const TRecordStarts& starts, std::size_t unusedBytes) noexcept {
    return {bytes.Data(), starts, unusedBytes == 0}; // see ContiguousRecords
}

// Bytes split into parts for a few threads, with the 00 bytes before each part. A big buffer is
// split so that each part's 00 bytes are counted first; every part then knows where in a record
// it begins. The parts are several per thread, taken by whichever thread is free.
struct TCountedParts {
    std::size_t Threads = 1;
    std::vector<std::size_t> Bounds;      // part p is [Bounds[p], Bounds[p + 1]); whole blocks but the last
    std::vector<std::size_t> ZerosBefore; // ZerosBefore[parts]: all of them

    [[nodiscard]] std::size_t Parts() const noexcept { return Bounds.size() - 1; }
    [[nodiscard]] std::size_t Zeros() const noexcept { return ZerosBefore.back(); }
};

// A big file's 00 bytes are counted and its records marked on up to this many threads, a thread
// for 4 MiB: beyond the 4 of other passes the load still gains (it reads the mapped file for the
// first time), less so beyond 8.
constexpr std::size_t kMaxLoadThreads = 8;

TCountedParts CountInParts(const char* bytes, std::size_t size) {
    constexpr std::size_t kBytesPerThread = std::size_t{4} << 20;
    constexpr std::size_t kBytesPerPart = std::size_t{1} << 20;
    const std::size_t threads = ThreadsForParts(size / kBytesPerThread, kMaxLoadThreads);
    const std::size_t parts = threads == 1 ? 1 : size / kBytesPerPart;
    TCountedParts counted{threads, std::vector<std::size_t>(parts + 1, size), std::vector<std::size_t>(parts + 1, 0)};
    for (std::size_t part = 0; part < parts; ++part) {
        counted.Bounds[part] = size / parts * part / record_scan::kBlockBytes * record_scan::kBlockBytes;
    }
    RunSharedParts(threads, parts, [&](std::size_t part) {
        const char* begin = bytes + counted.Bounds[part];
        const char* end = bytes + counted.Bounds[part + 1];
        counted.ZerosBefore[part + 1] = record_scan::CountZeros(begin, end);
    });
    for (std::size_t part = 0; part < parts; ++part) {
        counted.ZerosBefore[part + 1] += counted.ZerosBefore[part];
    }
    return counted;
}

bool AreWholeRecords(const char* bytes, std::size_t size, const TCountedParts& counted) noexcept {
    return counted.Zeros() % kItemSlots == 0 && (size == 0 || bytes[size - 1] == '\0');
}

// The starts of the records of bytes that are whole records.
TRecordStarts StartsOf(const char* bytes, const TCountedParts& counted) {
    TRecordStarts starts(counted.Zeros() / kItemSlots);
    if (!starts.empty()) {
        starts[0] = 0;
    }
    RunSharedParts(counted.Threads, counted.Parts(), [&](std::size_t part) {
        record_scan::MarkRecordStarts(bytes, counted.Bounds[part], counted.Bounds[part + 1], counted.ZerosBefore[part],
                                      starts, kItemSlots);
    });
    return starts;
}

// The starts of `records` records laid out back to back in the bytes [0, size) of a TRecordBytes.
// Throws std::invalid_argument unless the bytes are exactly that many whole records.
TRecordStarts SplitRecords(const char* bytes, std::size_t size, std::size_t records) {
    if (records > size / kItemSlots) {
        throw std::invalid_argument("TItemList: fewer bytes than records");
    }
    const TCountedParts counted = CountInParts(bytes, size);
    if (!AreWholeRecords(bytes, size, counted) || counted.Zeros() != records * kItemSlots) {
        throw std::invalid_argument("TItemList: the bytes are not whole records");
    }
    return StartsOf(bytes, counted);
}

// Grows a vector by about half when it is full, so that a push_back after it cannot fail.
void MakeRoomForOneMore(TRecordStarts& starts) {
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
            record_scan::CountZeros(base + starts_[next], base + starts_[stop]) == (stop - next) * kItemSlots) {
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
        index_->Appended(RecordsOf(bytes_, starts_, unusedBytes_));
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
    starts_ = TRecordStarts();
    unusedBytes_ = 0;
    index_.reset();
}

void TItemList::Assign(const std::vector<TItem>& items) {
    std::size_t total = 0;
    for (const TItem& item : items) {
        total += CheckedRecordSize(item);
    }
    TRecordBytes bytes;
    TRecordStarts starts;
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

TItemList TItemList::FromRecords(TByteBuffer buffer, std::size_t size, std::size_t capacity, std::size_t records) {
    TItemList list;
    if (size == 0 && records == 0) {
        return list;
    }
    list.bytes_ = TRecordBytes(std::move(buffer), size, capacity);
    list.starts_ = SplitRecords(list.bytes_.Data(), size, records);
    return list;
}

std::optional<TItemList> TItemList::FromWholeRecords(TByteBuffer& buffer, std::size_t size, std::size_t capacity) {
    if (!buffer || capacity < size || capacity - size < kRecordPadding) {
        throw std::invalid_argument("TItemList: no room for the padding");
    }
    const TCountedParts counted = CountInParts(buffer.get(), size);
    if (!AreWholeRecords(buffer.get(), size, counted)) {
        return std::nullopt;
    }
    TItemList list;
    if (size == 0) {
        return list;
    }
    list.starts_ = StartsOf(buffer.get(), counted);
    list.bytes_ = TRecordBytes(std::move(buffer), size, capacity);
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
        return ScanForForm(RecordsOf(bytes_, starts_, unusedBytes_), stemSlot, word, caseIndex);
    }
    if (!index_) {
        index_ = std::make_unique<TFormIndex>();
    }
    return index_->Find(RecordsOf(bytes_, starts_, unusedBytes_), stemSlot == kPrefixStemSlot ? 0 : 1, word, caseIndex);
}

std::ptrdiff_t TItemList::NextWithForm(std::size_t stemSlot, std::string_view word, std::size_t caseIndex,
                                       std::size_t after) const {
    if (caseIndex >= kCaseCount || after + 1 >= size()) {
        return -1;
    }
    const TRecords records = RecordsOf(bytes_, starts_, unusedBytes_);
    if (!index_ || size() > kMaxIndexedItems) {
        for (std::size_t i = after + 1; i < size(); ++i) {
            if (FormEquals(records.Form(i, stemSlot, caseIndex), word)) {
                return static_cast<std::ptrdiff_t>(i);
            }
        }
        return -1;
    }
    return index_->Next(records, stemSlot == kPrefixStemSlot ? 0 : 1, word, caseIndex, after);
}

std::ptrdiff_t TItemList::FindInAnyCase(std::size_t stemSlot, std::string_view word, std::size_t caseIndex) const {
    if (caseIndex >= kCaseCount || empty()) {
        return -1;
    }
    const TRecords records = RecordsOf(bytes_, starts_, unusedBytes_);
    if (size() > kMaxIndexedItems) {
        return ScanForForm(records, stemSlot, word, caseIndex);
    }
    if (!index_) {
        index_ = std::make_unique<TFormIndex>();
    }
    return index_->FindInAnyCase(records, stemSlot == kPrefixStemSlot ? 0 : 1, word, caseIndex);
}

unsigned TItemList::CasesWithForm(std::string_view word, unsigned cases) const {
    if (empty()) {
        return 0;
    }
    const TRecords records = RecordsOf(bytes_, starts_, unusedBytes_);
    if (size() > kMaxIndexedItems) {
        unsigned found = 0;
        for (std::size_t c = 0; c < kCaseCount; ++c) {
            if ((cases & (1U << c)) != 0 && (ScanForForm(records, kPrefixStemSlot, word, c) != -1 ||
                                             ScanForForm(records, kMainStemSlot, word, c) != -1)) {
                found |= 1U << c;
            }
        }
        return found;
    }
    if (!index_) {
        index_ = std::make_unique<TFormIndex>();
    }
    return index_->CasesWithForm(records, word, cases);
}

bool TItemList::HasForm(std::size_t object, std::size_t stemSlot, std::string_view word, std::size_t caseIndex) const {
    CheckIndex(object);
    return caseIndex < kCaseCount &&
           FormEquals(RecordsOf(bytes_, starts_, unusedBytes_).Form(object, stemSlot, caseIndex), word);
}

TFormsFound TItemList::FindBothForms(const TLookupWord& word, std::size_t caseIndex) const {
    if (caseIndex >= kCaseCount || empty()) {
        return {};
    }
    if (size() > kMaxIndexedItems) {
        return {Find(kPrefixStemSlot, word.Text(), caseIndex), Find(kMainStemSlot, word.Text(), caseIndex)};
    }
    if (!index_) {
        index_ = std::make_unique<TFormIndex>();
    }
    return index_->FindBoth(RecordsOf(bytes_, starts_, unusedBytes_), word, caseIndex);
}

void TItemList::FetchForms(std::span<const TLookupWord> words, unsigned cases) const noexcept {
    if (index_ && size() >= FetchPolicy().FromObjects) {
        index_->Fetch(RecordsOf(bytes_, starts_, unusedBytes_), words, cases);
    }
}

void TItemList::FindForms(std::span<const std::string_view> words, std::size_t caseIndex, bool prefix,
                          std::span<std::ptrdiff_t> found) const {
    const std::size_t stemSlot = prefix ? kPrefixStemSlot : kMainStemSlot;
    if (caseIndex >= kCaseCount || empty() || size() > kMaxIndexedItems) {
        for (std::size_t i = 0; i < words.size(); ++i) {
            found[i] = Find(stemSlot, words[i], caseIndex);
        }
        return;
    }
    if (!index_) {
        index_ = std::make_unique<TFormIndex>();
    }
    index_->FindMany(RecordsOf(bytes_, starts_, unusedBytes_), prefix ? 0 : 1, words, caseIndex, found);
}

TSharedItems ShareItems(const TItemList& items, std::span<const std::size_t> caseIndexes) {
    items.PrepareLookups(caseIndexes);
    return TSharedItems(items);
}

void TItemList::PrepareLookups(std::span<const std::size_t> caseIndexes) const {
    if (empty() || size() > kMaxIndexedItems) {
        return; // found by a scan, which changes nothing
    }
    if (!index_) {
        index_ = std::make_unique<TFormIndex>();
    }
    index_->Prepare(RecordsOf(bytes_, starts_, unusedBytes_), caseIndexes);
}

void TItemList::LookAhead(std::span<const std::string_view> words, std::span<const std::size_t> caseIndexes) const {
    if (empty() || size() > kMaxIndexedItems) {
        return;
    }
    try {
        if (!index_) {
            index_ = std::make_unique<TFormIndex>();
        }
        index_->LookAhead(RecordsOf(bytes_, starts_, unusedBytes_), words, caseIndexes);
    } catch (const std::bad_alloc&) { // the words are looked up one by one instead
    }
}

std::size_t TItemList::IndexMemoryBytes() const noexcept {
    return index_ ? index_->MemoryBytes() : 0;
}

std::size_t TItemList::StorageBytes() const noexcept {
    return bytes_.Capacity() + starts_.capacity() * sizeof(std::uint64_t);
}

std::string ObjectForm(const TItemList& items, std::size_t object, std::size_t caseIndex) {
    if (caseIndex >= kCaseCount) {
        throw std::out_of_range("ObjectForm: no such case");
    }
    const std::string_view prefixStem = items.Slot(object, kPrefixStemSlot);
    const std::string_view prefixEnding = items.Slot(object, kPrefixStemSlot + 1 + caseIndex);
    const std::string_view mainStem = items.Slot(object, kMainStemSlot);
    const std::string_view mainEnding = items.Slot(object, kMainStemSlot + 1 + caseIndex);
    std::string form;
    form.reserve(prefixStem.size() + prefixEnding.size() + 1 + mainStem.size() + mainEnding.size());
    if (!prefixStem.empty() || !prefixEnding.empty()) {
        form.append(prefixStem).append(prefixEnding).push_back(' ');
    }
    form.append(mainStem).append(mainEnding);
    return form;
}

std::string NominativeName(const TItemList& items, std::size_t object) {
    return ObjectForm(items, object, 0);
}

} // namespace veltron
