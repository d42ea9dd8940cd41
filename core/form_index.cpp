#include "core/internal/form_index.h"

#include "core/text_hash.h"
#include "platform/parallel.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

namespace veltron {
namespace {

__extension__ typedef unsigned __int128 TWideProduct; // NOLINT(modernize-use-using): __extension__ needs typedef

// The 128-bit product, its halves folded together: every input bit reaches many output bits.
std::uint64_t FoldedProduct(std::uint64_t a, std::uint64_t b) noexcept {
    const TWideProduct product = static_cast<TWideProduct>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

THashKey RandomKey() {
    std::random_device entropy;
    const auto draw = [&entropy] { return (std::uint64_t{entropy()} << 32) ^ entropy(); };
    const std::uint64_t seed = draw();
    return {seed, draw() | 1};
}

THashKey& CurrentKey() noexcept {
    static THashKey key = [] {
        try {
            return RandomKey();
        } catch (const std::exception&) {
            // Without a source of randomness, the addresses this process was given still differ
            // from run to run; the tables stay correct in any case, only easier to defeat.
            const auto address = reinterpret_cast<std::uintptr_t>(&key); // NOLINT(*-reinterpret-cast)
            return THashKey{address * 0x9E3779B97F4A7C15ull, (address << 1) | 1};
        }
    }();
    return key;
}

TBuildPolicy& CurrentPolicy() noexcept {
    static TBuildPolicy policy;
    return policy;
}

constexpr std::uint64_t LowBytes(std::size_t count) noexcept {
    return count >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * count)) - 1;
}

// Hashes a text handed over in one or more parts, 8 bytes at a time: the parts' bytes are packed
// into the same words as the joined text's, so a form hashes like its stem and ending joined.
class TFormHasher {
public:
    explicit TFormHasher(const THashKey& key) noexcept : state_(key.Seed), multiplier_(key.Multiplier) {}

    // Bytes that may be read up to 7 bytes beyond their end (they lie in a TRecordBytes).
    void AddPadded(const char* bytes, std::size_t size) noexcept {
        length_ += size;
        for (; size >= 8; bytes += 8, size -= 8) {
            Push(record_scan::LoadWord(bytes), 8);
        }
        if (size != 0) {
            Push(record_scan::LoadWord(bytes) & LowBytes(size), size);
        }
    }

    void Add(std::string_view bytes) noexcept {
        length_ += bytes.size();
        const char* p = bytes.data();
        std::size_t size = bytes.size();
        for (; size >= 8; p += 8, size -= 8) {
            Push(record_scan::LoadWord(p), 8);
        }
        if (size != 0) {
            std::array<char, 8> tail{};
            std::memcpy(tail.data(), p, size);
            Push(record_scan::LoadWord(tail.data()), size);
        }
    }

    [[nodiscard]] std::uint64_t Value() const noexcept {
        const std::uint64_t mixed = FoldedProduct(state_ ^ pending_, multiplier_);
        return FoldedProduct(mixed ^ length_, multiplier_ ^ 0x9E3779B97F4A7C14ull);
    }

private:
    void Mix(std::uint64_t word) noexcept { state_ = FoldedProduct(state_ ^ word, multiplier_); }

    // `word` holds `count` bytes (1 to 8) in its low bits, the others 0. Hashed with ё as е, as
    // the forms are compared.
    void Push(std::uint64_t word, std::size_t count) noexcept {
        word = record_scan::FoldYoBytes(word);
        if (pendingBytes_ == 0) {
            if (count == 8) {
                Mix(word);
            } else {
                pending_ = word;
                pendingBytes_ = count;
            }
            return;
        }
        pending_ |= word << (8 * pendingBytes_);
        const std::size_t total = pendingBytes_ + count;
        if (total < 8) {
            pendingBytes_ = total;
            return;
        }
        Mix(pending_);
        pending_ = word >> (8 * (8 - pendingBytes_));
        pendingBytes_ = total - 8;
    }

    std::uint64_t state_;
    std::uint64_t multiplier_;
    std::uint64_t pending_ = 0;
    std::size_t pendingBytes_ = 0;
    std::size_t length_ = 0;
};

std::uint64_t HashOfForm(const TFormParts& form, const THashKey& key) noexcept {
    TFormHasher hasher(key);
    hasher.AddPadded(form.Stem.data(), form.Stem.size());
    hasher.AddPadded(form.Ending.data(), form.Ending.size());
    return hasher.Value();
}

void Prefetch(const void* address) noexcept {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address, 1);
#else
    (void)address;
#endif
}

// Where each text of a record starts, found in one walk over its words: Starts[t] for text t, and
// Starts[t + 1] - 1 where it ends. Only the first `texts` texts are looked for.
struct TRecordTexts {
    // Only the texts looked for are set: clearing the rest would cost a build more than finding them.
    std::array<const char*, kItemSlots + 1> Starts; // NOLINT(cppcoreguidelines-pro-type-member-init)

    TRecordTexts(const char* record, std::size_t texts) noexcept {
        Starts[0] = record;
        // The 00s of the record's first 64 bytes as bits, gathered a word at a time until there
        // are enough: then each text starts after the next bit, with no branch on where it is.
        std::uint64_t zeros = 0;
        std::size_t found = 0;
        for (std::size_t offset = 0; offset < 64 && found < texts; offset += 8) {
            const std::uint64_t marks = record_scan::ZeroBytes(record_scan::LoadWord(record + offset));
            zeros |= record_scan::GatherMarks(marks) << offset;
            found += record_scan::CountMarks(marks);
        }
        if (found < texts) {
            FindOneByOne(record, texts); // a record with long texts
            return;
        }
        for (std::size_t t = 1; t <= texts; ++t) {
            Starts[t] = record + std::countr_zero(zeros) + 1;
            zeros &= zeros - 1;
        }
    }

    [[nodiscard]] std::string_view Text(std::size_t slot) const noexcept {
        return {Starts[slot], static_cast<std::size_t>(Starts[slot + 1] - Starts[slot] - 1)};
    }
    [[nodiscard]] TFormParts Form(std::size_t stemSlot, std::size_t caseIndex) const noexcept {
        return {Text(stemSlot), Text(stemSlot + 1 + caseIndex)};
    }

private:
    void FindOneByOne(const char* record, std::size_t texts) noexcept {
        std::size_t found = 0;
        for (const char* p = record;; p += 8) {
            for (std::uint64_t zeros = record_scan::ZeroBytes(record_scan::LoadWord(p)); zeros != 0;
                 zeros &= zeros - 1) {
                Starts[++found] = p + std::countr_zero(zeros) / 8 + 1;
                if (found == texts) {
                    return;
                }
            }
        }
    }
};

} // namespace

THashKey FormHashKey() noexcept {
    return CurrentKey();
}

void SetFormHashKey(const THashKey& key) noexcept {
    CurrentKey() = {key.Seed, key.Multiplier | 1};
}

std::uint64_t HashOfText(std::string_view text, const THashKey& key) noexcept {
    TFormHasher hasher(key);
    hasher.Add(text);
    return hasher.Value();
}

std::size_t TKeyedTextHash::operator()(std::string_view text) const noexcept {
    return static_cast<std::size_t>(HashOfText(text, CurrentKey()));
}

void SetBuildPolicy(const TBuildPolicy& policy) noexcept {
    CurrentPolicy() = policy;
}

namespace {

TFetchPolicy& CurrentFetchPolicy() noexcept {
    static TFetchPolicy policy;
    return policy;
}

} // namespace

void SetFetchPolicy(const TFetchPolicy& policy) noexcept {
    CurrentFetchPolicy() = policy;
}

const TFetchPolicy& FetchPolicy() noexcept {
    return CurrentFetchPolicy();
}

TLookupWord::TLookupWord(std::string_view word) noexcept : text_(word) {
    const THashKey& key = CurrentKey();
    hash_ = HashOfText(word, key);
    keySeed_ = key.Seed;
    keyMultiplier_ = key.Multiplier;
}

namespace {

// Whether the text at `text` has the letters of `expected`, ё and е as one: compared up to its 00,
// which is never read past.
bool TextIs(const char* text, std::string_view expected) noexcept {
    for (const char c : expected) {
        if (*text == '\0' || FoldYo(*text) != FoldYo(c)) {
            return false;
        }
        ++text;
    }
    return *text == '\0';
}

// Whether the `size` bytes at `stem`, in a record, have the letters of those at `folded` (with ё
// as е), both readable 7 bytes beyond: 8 bytes at a time.
bool StemIs(const char* stem, const char* folded, std::size_t size) noexcept {
    for (; size >= 8; stem += 8, folded += 8, size -= 8) {
        if (record_scan::FoldYoBytes(record_scan::LoadWord(stem)) != record_scan::LoadWord(folded)) {
            return false;
        }
    }
    return size == 0 || ((record_scan::FoldYoBytes(record_scan::LoadWord(stem)) ^ record_scan::LoadWord(folded)) &
                         LowBytes(size)) == 0;
}

// The word a scan looks for. A word of up to kRoom bytes is held with ё as е and zeros after it,
// so that stems are compared with it 8 bytes at a time; a longer one (no dictionary form is that
// long in practice) is compared a byte at a time, as it stands.
class TScanWord {
public:
    static constexpr std::size_t kRoom = 248;

    explicit TScanWord(std::string_view word) noexcept : word_(word), folded_(word.size() <= kRoom) {
        if (folded_) {
            std::transform(word.begin(), word.end(), bytes_.begin(), FoldYo);
            word_ = std::string_view(bytes_.data(), word.size());
        }
    }

    [[nodiscard]] std::string_view Text() const noexcept { return word_; }
    // The word's first two letters, for a word that is not empty.
    [[nodiscard]] record_scan::TWordStart Start() const noexcept {
        const char first = FoldYo(word_.front());
        const char second = word_.size() > 1 ? FoldYo(word_[1]) : '\0';
        return {first, AsWritten(first), second, AsWritten(second)};
    }

    [[nodiscard]] bool StemMatches(const char* stem, std::size_t size) const noexcept {
        if (folded_) {
            return StemIs(stem, word_.data(), size);
        }
        return std::equal(stem, stem + size, word_.begin(), [](char a, char b) { return FoldYo(a) == FoldYo(b); });
    }

private:
    // The letter a record may hold for a letter as compared: ё for е, Ё for Е.
    static char AsWritten(char letter) noexcept {
        return letter == kSmallYe ? kSmallYo : letter == kCapitalYe ? kCapitalYo : letter;
    }

    std::string_view word_;
    bool folded_;
    std::array<char, kRoom + 8> bytes_{};
};

// Whether the record has the form, compared in full. Most records are passed over once their stem
// differs from the word's first bytes, without looking for their ending.
bool HasForm(const char* record, std::size_t stemSlot, const TScanWord& word, std::size_t caseIndex) noexcept {
    const std::string_view text = word.Text();
    const char* stem = stemSlot == 0 ? record : record_scan::SkipTexts(record, stemSlot);
    const char* afterStem = record_scan::SkipTexts(stem, 1);
    const auto stemSize = static_cast<std::size_t>(afterStem - 1 - stem);
    if (stemSize > text.size() || !word.StemMatches(stem, stemSize)) {
        return false;
    }
    const char* ending = caseIndex == 0 ? afterStem : record_scan::SkipTexts(afterStem, caseIndex);
    return TextIs(ending, text.substr(stemSize));
}

// A record can have the form only where one of its texts begins with the word's first two letters
// (ё counting as е), or with its first letter and a 00 (a stem of one letter): the form begins
// with its stem or, when the stem is empty, with its ending. The marks of such texts in the block
// at `pos`; a block at the very start of the bytes is read from a copy, as the marks need the byte
// before the block.
std::uint64_t TextMarks(const char* bytes, std::uint64_t pos, const record_scan::TTextStartTest<>& test) noexcept {
    if (pos != 0) {
        return test.Marks(bytes + pos, false);
    }
    std::array<char, record_scan::kBlockBytes + 2> copy{}; // a 00 before the block, the byte after it
    std::memcpy(copy.data() + 1, bytes, record_scan::kBlockBytes + 1);
    return test.Marks(copy.data() + 1, true);
}

// Whether record `number` lacks such a text, decided from one block read at the record's start
// when the record lies within it: the next record in the list starts beyond this one and at most a
// block after it. A record at the very start of the bytes is left to the full comparison.
bool NoTextBeginsWith(const TRecords& records, std::size_t number, const record_scan::TTextStartTest<>& test) noexcept {
    const std::uint64_t start = records.Starts[number];
    if (number + 1 >= records.size() || start == 0) {
        return false;
    }
    const std::uint64_t next = records.Starts[number + 1];
    return next > start && next - start <= record_scan::kBlockBytes && test.Marks(records.Bytes + start, true) == 0;
}

// The first object in [begin, end) with the form, or end, for records that lie back to back in
// list order: their bytes are read once, a block at a time, and only the records that hold a text
// with the word's first letters are compared in full, in list order.
// `holds(record)` tells whether a record compared in full is the one looked for.
// `marksAt(pos)` gives the marks of the block at pos.
template <typename TMarks, typename THolds>
std::size_t ScanBackToBack(const TRecords& records, std::size_t begin, std::size_t end, const TMarks& marksAt,
                           const THolds& holds) noexcept {
    const std::uint64_t from = records.Starts[begin];
    const std::uint64_t to =
        end < records.size()
            ? records.Starts[end]
            : static_cast<std::uint64_t>(record_scan::SkipTexts(records.Record(end - 1), kItemSlots) - records.Bytes);
    std::size_t record = begin; // the record that holds the marked text
    for (std::uint64_t pos = from; pos < to; pos += record_scan::kBlockBytes) {
        std::uint64_t marks = marksAt(pos);
        if (to - pos < record_scan::kBlockBytes) {
            marks &= (std::uint64_t{1} << (to - pos)) - 1;
        }
        while (marks != 0) {
            const std::uint64_t at = pos + static_cast<std::uint64_t>(std::countr_zero(marks));
            while (record + 1 < end && records.Starts[record + 1] <= at) {
                ++record;
            }
            if (holds(record)) {
                return record;
            }
            const std::uint64_t recordEnd = record + 1 < end ? records.Starts[record + 1] : to;
            marks = recordEnd - pos >= record_scan::kBlockBytes
                        ? 0
                        : marks & ~((std::uint64_t{1} << (recordEnd - pos)) - 1);
        }
    }
    return end;
}

// The first object in [begin, end) that holds the word, or end: records that do not lie back to
// back are read one by one. Only records with a text that begins as the word does are compared.
template <typename THolds>
std::size_t ScanRangeFor(const TRecords& records, std::size_t begin, std::size_t end, const TScanWord& word,
                         const THolds& holds) noexcept {
    if (begin == end) {
        return end;
    }
    if (records.BackToBack && !word.Text().empty()) {
        const record_scan::TTextStartTest<> test(word.Start());
        return ScanBackToBack(
            records, begin, end, [&](std::uint64_t pos) noexcept { return TextMarks(records.Bytes, pos, test); },
            holds);
    }
    const bool filtered = !word.Text().empty();
    const record_scan::TTextStartTest<> test(filtered ? word.Start() : record_scan::TWordStart{});
    for (std::size_t i = begin; i < end; ++i) {
        if (filtered && NoTextBeginsWith(records, i, test)) {
            continue;
        }
        if (holds(i)) {
            return i;
        }
    }
    return end;
}

// The first object in [begin, end) with the form, or end.
std::size_t ScanRange(const TRecords& records, std::size_t begin, std::size_t end, std::size_t stemSlot,
                      const TScanWord& word, std::size_t caseIndex) noexcept {
    return ScanRangeFor(records, begin, end, word, [&](std::size_t record) noexcept {
        return HasForm(records.Record(record), stemSlot, word, caseIndex);
    });
}

// A scan of a big list on a few threads, which take its parts in list order as they become free; no
// part is begun after one before it had a match.
std::ptrdiff_t ParallelScan(const TRecords& records, std::size_t threads, std::size_t stemSlot, const TScanWord& word,
                            std::size_t caseIndex) {
    const std::size_t size = records.size();
    const std::size_t partObjects = std::clamp<std::size_t>(size / (8 * threads), 1, 4096); // several a thread
    std::atomic<std::size_t> best{size};
    const auto scanPart = [&](std::size_t part) {
        const std::size_t begin = part * partObjects;
        if (best.load(std::memory_order_relaxed) < begin) {
            return;
        }
        const std::size_t end = std::min(size, begin + partObjects);
        const std::size_t found = ScanRange(records, begin, end, stemSlot, word, caseIndex);
        if (found != end) {
            std::size_t current = best.load();
            while (found < current && !best.compare_exchange_weak(current, found)) {
            }
        }
    };
    RunSharedParts(threads, (size + partObjects - 1) / partObjects, scanPart);
    const std::size_t found = best.load();
    return found == size ? -1 : static_cast<std::ptrdiff_t>(found);
}

// The cases among `cases` (bit c for case c) in which the record has the word as its prefix or
// main form.
unsigned CasesOfForm(const char* record, const TScanWord& word, unsigned cases) noexcept {
    unsigned found = 0;
    for (const std::size_t stemSlot : kStemSlots) {
        for (std::size_t c = 0; c < kCaseCount; ++c) {
            const unsigned bit = 1U << c;
            if ((cases & ~found & bit) != 0 && HasForm(record, stemSlot, word, c)) {
                found |= bit;
            }
        }
    }
    return found;
}

std::size_t ThreadsFor(std::size_t objects, std::size_t tasks) noexcept;

// The cases among `cases` in which some object has the word as its prefix or main form, found by
// one scan for all of them, on a few threads for a big list; it ends once every case is found.
unsigned ScanForCases(const TRecords& records, std::string_view word, unsigned cases) {
    const TScanWord scanWord(word);
    const std::size_t size = records.size();
    const std::size_t threads = ThreadsFor(size, size);
    const std::size_t partObjects = std::clamp<std::size_t>(size / (8 * threads), 1, 4096);
    std::atomic<unsigned> found{0};
    const auto scanPart = [&](std::size_t part) {
        if ((found.load(std::memory_order_relaxed) & cases) == cases) {
            return;
        }
        const std::size_t begin = part * partObjects;
        ScanRangeFor(records, begin, std::min(size, begin + partObjects), scanWord, [&](std::size_t record) noexcept {
            if (const unsigned inRecord = CasesOfForm(records.Record(record), scanWord, cases); inRecord != 0) {
                return ((found.fetch_or(inRecord, std::memory_order_relaxed) | inRecord) & cases) == cases;
            }
            return false;
        });
    };
    RunSharedParts(threads, (size + partObjects - 1) / partObjects, scanPart);
    return found.load() & cases;
}

// The first few objects in list order with a word's form, of one kind in one case.
struct THoldersAhead {
    static constexpr std::size_t kKept = 4;
    std::array<std::size_t, kKept> Objects{};
    std::size_t Count = 0;

    void Add(std::size_t object) noexcept {
        if (Count < kKept) {
            Objects.at(Count++) = object;
        }
    }
};

// For each of a few words, its first holders for each kind of form (kind * kCaseCount + case).
using TWordHoldersAhead = std::array<THoldersAhead, 2 * kCaseCount>;

// Adds the object to the word's holders of each kind and case in which its record has the word as
// its form: each stem is compared once, and only a stem that begins the word has its endings read.
void AddHolders(const char* record, std::size_t object, const TScanWord& word, TWordHoldersAhead& holders) noexcept {
    const std::string_view text = word.Text();
    for (std::size_t kind = 0; kind < kStemSlots.size(); ++kind) {
        const char* stem = TextStart(record, kStemSlots.at(kind));
        const char* ending = record_scan::SkipTexts(stem, 1);
        const auto stemSize = static_cast<std::size_t>(ending - 1 - stem);
        if (stemSize > text.size() || !word.StemMatches(stem, stemSize)) {
            continue;
        }
        for (std::size_t c = 0; c < kCaseCount; ++c, ending = record_scan::SkipTexts(ending, 1)) {
            if (TextIs(ending, text.substr(stemSize))) {
                holders.at(kind * kCaseCount + c).Add(object);
            }
        }
    }
}

// The holders of every word in every case, found by one scan of records that lie back to back, on
// a few threads for a big list: only records with a text that begins as one of the words does are
// compared in full. words.size() * holders.size() entries of holders are filled, word by word.
void ScanAhead(const TRecords& records, std::span<const TScanWord> words, std::span<TWordHoldersAhead> holders) {
    std::vector<record_scan::TTextStartTest<>> tests;
    tests.reserve(words.size());
    for (const TScanWord& word : words) {
        tests.emplace_back(word.Start());
    }
    const std::size_t size = records.size();
    const std::size_t threads = ThreadsFor(size, size);
    const std::size_t partObjects = std::clamp<std::size_t>(size / (8 * threads), 1, 4096);
    const std::size_t parts = (size + partObjects - 1) / partObjects;
    std::vector<TWordHoldersAhead> found(parts * words.size());
    RunSharedParts(threads, parts, [&](std::size_t part) {
        const auto marksAt = [&](std::uint64_t pos) noexcept {
            std::uint64_t marks = 0;
            for (const record_scan::TTextStartTest<>& test : tests) {
                marks |= TextMarks(records.Bytes, pos, test);
            }
            return marks;
        };
        const std::span<TWordHoldersAhead> partFound(found.data() + part * words.size(), words.size());
        const std::size_t begin = part * partObjects;
        std::size_t compared = size; // a record that spans blocks is marked in each of them
        ScanBackToBack(records, begin, std::min(size, begin + partObjects), marksAt, [&](std::size_t record) noexcept {
            if (std::exchange(compared, record) != record) {
                for (std::size_t w = 0; w < words.size(); ++w) {
                    AddHolders(records.Record(record), record, words[w], partFound[w]);
                }
            }
            return false; // every holder is looked for, to the end
        });
    });
    for (std::size_t part = 0; part < parts; ++part) {
        for (std::size_t w = 0; w < words.size(); ++w) {
            for (std::size_t t = 0; t < holders[w].size(); ++t) {
                const THoldersAhead& inPart = found[part * words.size() + w].at(t);
                for (std::size_t i = 0; i < inPart.Count; ++i) {
                    holders[w].at(t).Add(inPart.Objects.at(i));
                }
            }
        }
    }
}

std::size_t ThreadsFor(std::size_t objects, std::size_t tasks) noexcept {
    const TBuildPolicy policy = CurrentPolicy();
    return objects < policy.ParallelFrom ? 1 : ThreadsForParts(tasks, policy.MaxThreads);
}

} // namespace

std::ptrdiff_t ScanForForm(const TRecords& records, std::size_t stemSlot, std::string_view word,
                           std::size_t caseIndex) noexcept {
    const TScanWord scanWord(word);
    if (const std::size_t threads = ThreadsFor(records.size(), records.size()); threads > 1) {
        return ParallelScan(records, threads, stemSlot, scanWord, caseIndex);
    }
    const std::size_t found = ScanRange(records, 0, records.size(), stemSlot, scanWord, caseIndex);
    return found == records.size() ? -1 : static_cast<std::ptrdiff_t>(found);
}

namespace {

// The first object from `from` on with the form, found by a scan; -1 when there is none.
std::ptrdiff_t ScanFrom(const TRecords& records, std::size_t from, std::size_t stemSlot, std::string_view word,
                        std::size_t caseIndex) noexcept {
    if (from >= records.size()) {
        return -1;
    }
    const TScanWord scanWord(word);
    const std::size_t found = ScanRange(records, from, records.size(), stemSlot, scanWord, caseIndex);
    return found == records.size() ? -1 : static_cast<std::ptrdiff_t>(found);
}

} // namespace

// The slots of a table, in memory that a big table gets in huge pages: a look-up in a big table
// then misses the cache but not, on top of it, the translation of its address.
class TSlotArray {
public:
    TSlotArray() = default;
    // Every slot 0 (free).
    explicit TSlotArray(std::size_t count) : bytes_(NewZeroedByteBuffer(count * sizeof(std::uint32_t))), size_(count) {}

    [[nodiscard]] bool empty() const noexcept { return size_ == 0; }
    [[nodiscard]] std::size_t size() const noexcept { return size_; }
    [[nodiscard]] std::uint32_t* data() noexcept { return reinterpret_cast<std::uint32_t*>(bytes_.get()); }
    [[nodiscard]] const std::uint32_t* data() const noexcept {
        return reinterpret_cast<const std::uint32_t*>(bytes_.get());
    }
    std::uint32_t& operator[](std::size_t index) noexcept { return data()[index]; }
    const std::uint32_t& operator[](std::size_t index) const noexcept { return data()[index]; }
    [[nodiscard]] const std::uint32_t* begin() const noexcept { return data(); }
    [[nodiscard]] const std::uint32_t* end() const noexcept { return data() + size_; }

private:
    TByteBuffer bytes_;
    std::size_t size_ = 0;
};

// Each object's place in a table, as a concurrent build keeps them: left unset until the build
// writes each one (make_unique_for_overwrite), where a std::vector would zero them all first.
using TPlaces = std::unique_ptr<std::uint32_t[]>; // NOLINT(modernize-avoid-c-arrays): see above

// One open-addressing table (linear probing) for one kind of form in one case. It holds each
// distinct form once, as the number of the first object in list order that has it. At most half
// the slots are used, so probe runs stay short; a form never lies more than kMaxProbes slots from
// its home slot, so that no look-up probes further. A table that cannot keep to that gives up.
//
// A slot holds the object number + 1 in its low bits (0 being a free slot) and, in the bits that
// the numbers of this list leave over, a tag of the form's hash: most slots of another form are
// passed over without touching their object, which would be a cache miss in a big dictionary.
//
// Before it is built, the table only remembers the last few words that scans looked for, and how
// many objects those scans passed: once that is two whole lists' worth (a remembered word found
// again counting as a part of a scan), the table is built.
class TFormTable {
public:
    TFormTable(std::size_t stemSlot, std::size_t caseIndex) noexcept : stemSlot_(stemSlot), caseIndex_(caseIndex) {}

    [[nodiscard]] TTableState State() const noexcept { return state_; }
    [[nodiscard]] std::size_t StemSlot() const noexcept { return stemSlot_; }
    [[nodiscard]] std::size_t CaseIndex() const noexcept { return caseIndex_; }
    // The last slot of the record that a form of this table reads.
    [[nodiscard]] std::size_t LastText() const noexcept { return stemSlot_ + 1 + caseIndex_; }

    // Scans before the build.
    [[nodiscard]] std::optional<std::ptrdiff_t> Remembered(std::string_view word) const noexcept {
        for (const auto& [known, found] : memo_) {
            if (known == word) {
                return found;
            }
        }
        return std::nullopt;
    }

    void Remember(std::string_view word, std::ptrdiff_t found, std::size_t scanned) noexcept {
        scanned_ += scanned;
        try {
            if (memo_.size() < kMemoSize) {
                memo_.emplace_back(std::string(word), found);
            } else {
                memo_[nextMemo_] = {std::string(word), found};
                nextMemo_ = (nextMemo_ + 1) % kMemoSize;
            }
        } catch (const std::bad_alloc&) { // the memo only saves a scan
        }
    }

    // The next object after `after` with the word, as a look-ahead scan found it (-1: none).
    [[nodiscard]] std::optional<std::ptrdiff_t> RememberedNext(std::string_view word,
                                                               std::size_t after) const noexcept {
        for (const TFollower& known : followers_) {
            if (known.After == after && known.Word == word) {
                return known.Next;
            }
        }
        return std::nullopt;
    }

    // The first holders that a look-ahead scan found, all of them when fewer than it keeps: the first
    // is remembered as the word's, each one's next as the one after it.
    void RememberHolders(std::string_view word, const THoldersAhead& holders, std::size_t scanned) noexcept {
        Remember(word, holders.Count == 0 ? -1 : static_cast<std::ptrdiff_t>(holders.Objects[0]), scanned);
        try {
            if (followers_.size() + holders.Count > kMemoSize * THoldersAhead::kKept) {
                followers_.clear();
            }
            for (std::size_t i = 0; i + 1 < holders.Count; ++i) {
                followers_.push_back(
                    {std::string(word), holders.Objects.at(i), static_cast<std::ptrdiff_t>(holders.Objects.at(i + 1))});
            }
            if (holders.Count > 0 && holders.Count < THoldersAhead::kKept) {
                followers_.push_back({std::string(word), holders.Objects.at(holders.Count - 1), -1});
            }
        } catch (const std::bad_alloc&) { // the memo only saves a scan
        }
    }

    // A remembered word saves a scan but is still slower to find than through a table: each one
    // found counts as a sixteenth of a scan, so that words looked up again and again get a table.
    void CountRemembered(std::size_t objects) noexcept { scanned_ += objects / kMemoHitsPerScan + 1; }

    // A build costs about two scans of the list.
    [[nodiscard]] bool PaidFor(std::size_t objects) const noexcept { return scanned_ >= 2 * objects; }
    [[nodiscard]] bool Used() const noexcept { return scanned_ != 0; }

    // The build: Start, then Insert for every object in list order, then Finish; Abandon when
    // anything failed in between.
    void Start(const TRecords& items, const THashKey& key) {
        places_.reset();
        next_ = {};
        last_ = {};
        linked_.store(false, std::memory_order_relaxed);
        key_ = key;
        Allocate(CapacityFor(EstimatedEntries(items)), items.size());
    }

    [[nodiscard]] std::uint64_t Hash(const TFormParts& form) const noexcept { return HashOfForm(form, key_); }
    // Where a form of this hash is looked for first; for fetching it ahead.
    [[nodiscard]] const void* HomeOf(std::uint64_t hash) const noexcept {
        return slots_.empty() ? nullptr : slots_.data() + (hash & mask_);
    }

    void Insert(const TRecords& items, std::size_t number, std::uint64_t hash) {
        if (gaveUp_) {
            return;
        }
        if (CapacityFor(used_ + 1) > slots_.size()) {
            Rehash(items, CapacityFor(used_ + 1), items.size());
            if (gaveUp_) {
                return;
            }
        }
        InsertIfNew(items, number, hash);
    }

    void Finish() noexcept {
        state_ = gaveUp_ ? TTableState::GaveUp : TTableState::Indexed;
        memo_.clear();
        followers_.clear();
        scanned_ = 0;
    }

    void Abandon() noexcept {
        places_.reset();
        slots_ = TSlotArray();
        used_ = 0;
        gaveUp_ = false;
        state_ = TTableState::Scanning;
        scanned_ = 0; // another round of scans before the next try
    }

    // Keeps the table right when object number `index`, the last one, has just been appended.
    void Append(const TRecords& items, std::size_t index) {
        if (state_ == TTableState::Scanning) {
            std::erase_if(memo_, [](const auto& entry) { return entry.second < 0; }); // may be found now
            std::erase_if(followers_, [](const TFollower& known) { return known.Next < 0; });
            nextMemo_ = 0;
            return;
        }
        if (state_ == TTableState::GaveUp) {
            return;
        }
        if (std::bit_width(items.size()) > numberBits_) {
            Rehash(items, std::max(slots_.size(), CapacityFor(used_ + 1)), items.size());
        }
        Insert(items, index, Hash(items.Form(index, stemSlot_, caseIndex_)));
        if (gaveUp_) {
            Finish();
        }
        LinkAppended(items, index);
    }

    [[nodiscard]] std::ptrdiff_t Find(const TRecords& items, std::string_view word) const noexcept {
        if (state_ != TTableState::Indexed) {
            return ScanForForm(items, stemSlot_, word, caseIndex_);
        }
        return FindHashed(items, word, WordHash(word));
    }

    // Find in a built table, given the word's hash.
    [[nodiscard]] std::uint64_t WordHash(std::string_view word) const noexcept { return HashOfText(word, key_); }
    // The same for a word hashed under the key of this table's build, which is hashed again only
    // when the key has changed since.
    [[nodiscard]] std::uint64_t WordHash(std::string_view word, std::uint64_t hash, std::uint64_t seed,
                                         std::uint64_t multiplier) const noexcept {
        return seed == key_.Seed && multiplier == key_.Multiplier ? hash : WordHash(word);
    }
    // The first object with the form, which the built table holds, given the form's hash.
    [[nodiscard]] std::size_t FirstWith(const TRecords& items, const TFormParts& form) const noexcept {
        return FirstWith(items, form, Hash(form));
    }
    [[nodiscard]] std::size_t FirstWith(const TRecords& items, const TFormParts& form,
                                        std::uint64_t hash) const noexcept {
        const std::uint32_t tag = TagOf(hash);
        std::size_t pos = hash & mask_;
        for (std::size_t probe = 0; probe < kMaxProbes; ++probe, pos = (pos + 1) & mask_) {
            const std::uint32_t entry = slots_[pos];
            if (entry != kFree && (entry & ~numberMask_) == tag &&
                SameForm(items.Form(NumberOf(entry), stemSlot_, caseIndex_), form)) {
                return NumberOf(entry);
            }
        }
        return 0; // never: every form of the list is in the table
    }

    [[nodiscard]] std::ptrdiff_t FindHashed(const TRecords& items, std::string_view word,
                                            std::uint64_t hash) const noexcept {
        const std::uint32_t tag = TagOf(hash);
        std::size_t pos = hash & mask_;
        for (std::size_t probe = 0; probe < kMaxProbes; ++probe, pos = (pos + 1) & mask_) {
            const std::uint32_t entry = slots_[pos];
            if (entry == kFree) {
                return -1;
            }
            if ((entry & ~numberMask_) == tag && FormEquals(items.Form(NumberOf(entry), stemSlot_, caseIndex_), word)) {
                return static_cast<std::ptrdiff_t>(NumberOf(entry));
            }
        }
        return -1; // every form lies within kMaxProbes slots of its home slot
    }

    [[nodiscard]] std::size_t MemoryBytes() const noexcept {
        const std::size_t places = places_ ? placeCount_ : 0;
        return (slots_.size() + next_.capacity() + last_.capacity() + places) * sizeof(std::uint32_t);
    }

    // The links are made by the first walk after a build, so that a table whose objects are never
    // walked (the qualifying forms, as a rule) never pays for them. Safe with walks on other
    // threads: they wait for the links.
    void LinkOnce(const TRecords& items) noexcept {
        if (linked_.load(std::memory_order_acquire)) {
            return;
        }
        const std::lock_guard lock(linking_);
        if (linked_.load(std::memory_order_relaxed)) {
            return;
        }
        try {
            LinkHolders(items);
        } catch (const std::bad_alloc&) {
            LinkHolders(TRecords{}); // drops what there was: walks scan instead
        }
        linked_.store(true, std::memory_order_release);
    }

    // The objects that share a form, linked in list order: after a build, every object's next one
    // with its form, so that all of them are walked without a scan. A table without the links (its
    // build gave up, or there was no room for them) scans for the next one instead.
    void LinkHolders(const TRecords& items) {
        const TPlaces places = std::move(places_);
        next_.clear();
        last_.clear();
        if (state_ != TTableState::Indexed || items.size() == 0) {
            return;
        }
        const std::size_t objects = items.size();
        // Each object's first holder, found through the table; the empty form (most objects' prefix
        // form) has one holder, found once. A form's home slot is fetched a few objects ahead.
        std::vector<std::uint32_t> first(objects);
        const std::ptrdiff_t emptyHolder = FindHashed(items, {}, WordHash({}));
        if (places) {
            HoldersFromPlaces(places.get(), first, static_cast<std::uint32_t>(emptyHolder));
            LinkFirsts(first);
            return;
        }
        const auto findFirsts = [&](std::size_t begin, std::size_t end) noexcept {
            constexpr std::size_t kAhead = 8;
            std::array<std::uint64_t, kAhead> hashes{};
            const auto fetch = [&](std::size_t i) noexcept {
                const TFormParts form = items.Form(i, stemSlot_, caseIndex_);
                if (!form.Stem.empty() || !form.Ending.empty()) {
                    hashes.at(i % kAhead) = Hash(form);
                    Prefetch(HomeOf(hashes.at(i % kAhead)));
                }
            };
            for (std::size_t i = begin; i < std::min(end, begin + kAhead); ++i) {
                fetch(i);
            }
            for (std::size_t i = begin; i < end; ++i) {
                const TFormParts form = items.Form(i, stemSlot_, caseIndex_);
                const std::uint64_t hash = hashes.at(i % kAhead);
                if (i + kAhead < end) {
                    fetch(i + kAhead);
                }
                first[i] = form.Stem.empty() && form.Ending.empty()
                               ? static_cast<std::uint32_t>(emptyHolder)
                               : static_cast<std::uint32_t>(FirstWith(items, form, hash));
            }
        };
        constexpr std::size_t kPartObjects = 8192;
        const std::size_t parts = (objects + kPartObjects - 1) / kPartObjects;
        const std::size_t threads = ThreadsFor(objects, parts);
        RunSharedParts(threads, parts, [&](std::size_t part) {
            findFirsts(part * kPartObjects, std::min(objects, (part + 1) * kPartObjects));
        });
        LinkFirsts(first);
    }

    // Each object's first holder, read from the slot that the build kept for it: no form is
    // hashed or compared again. The slots are fetched a few objects ahead.
    void HoldersFromPlaces(const std::uint32_t* places, std::vector<std::uint32_t>& first,
                           std::uint32_t emptyHolder) const noexcept {
        const std::size_t objects = first.size();
        const auto holders = [&](std::size_t begin, std::size_t end) noexcept {
            constexpr std::size_t kAhead = 16;
            for (std::size_t i = begin; i < end; ++i) {
                if (i + kAhead < end && places[i + kAhead] != kEmptyPlace) {
                    Prefetch(slots_.data() + places[i + kAhead]);
                }
                const std::uint32_t place = places[i];
                first[i] = place == kEmptyPlace ? emptyHolder : static_cast<std::uint32_t>(NumberOf(slots_[place]));
            }
        };
        constexpr std::size_t kPartObjects = 16384;
        const std::size_t parts = (objects + kPartObjects - 1) / kPartObjects;
        RunSharedParts(ThreadsFor(objects, parts), parts, [&](std::size_t part) {
            holders(part * kPartObjects, std::min(objects, (part + 1) * kPartObjects));
        });
    }

    void LinkFirsts(std::vector<std::uint32_t>& first) {
        const std::size_t objects = first.size();
        // In list order; a holder is never after its object, so `first` becomes `last` in place:
        // once object i is read, its place holds the last object with its form so far.
        std::vector<std::uint32_t> next(objects, kNoObject);
        std::vector<std::uint32_t>& last = first;
        for (std::size_t i = 0; i < objects; ++i) {
            const std::uint32_t holder = first[i];
            if (holder != i) {
                next[last[holder]] = static_cast<std::uint32_t>(i);
            }
            last[holder] = static_cast<std::uint32_t>(i);
        }
        next_ = std::move(next);
    }

    // The object after `after` (which has the form) with the same form, or -1.
    [[nodiscard]] std::ptrdiff_t Next(const TRecords& items, std::string_view word, std::size_t after) noexcept {
        if (state_ == TTableState::Indexed) {
            LinkOnce(items);
        }
        if (state_ == TTableState::Indexed && next_.size() == items.size()) {
            const std::uint32_t next = next_[after];
            return next == kNoObject ? -1 : static_cast<std::ptrdiff_t>(next);
        }
        if (const std::optional<std::ptrdiff_t> known = RememberedNext(word, after)) {
            return *known;
        }
        return ScanFrom(items, after + 1, stemSlot_, word, caseIndex_);
    }

    // A build from several threads at once: Start, then InsertConcurrently for every object's form
    // from any thread, then CountUsed with the forms placed, then Finish, or GiveUp when the forms
    // crowd a few home slots.

    enum class TPlaced : std::uint8_t { Placed, Known, TooFar };

    // Claims the first free slot from the form's home slot on, unless a slot before it holds the
    // same form: then that slot keeps the first of the two objects in list order, whichever thread
    // got there first. A slot, once claimed, only ever holds objects of its form, so a look at its
    // form is never outdated.
    [[nodiscard]] TPlaced InsertConcurrently(const TRecords& items, const TFormParts& form, std::size_t number,
                                             std::uint64_t hash) noexcept {
        const std::uint32_t tag = TagOf(hash);
        const std::uint32_t value = tag | static_cast<std::uint32_t>(number + 1);
        std::size_t pos = hash & mask_;
        for (std::size_t probe = 0; probe < kMaxProbes; ++probe, pos = (pos + 1) & mask_) {
            std::atomic_ref<std::uint32_t> slot(slots_[pos]);
            std::uint32_t seen = slot.load(std::memory_order_relaxed);
            while (seen == kFree) {
                if (slot.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {
                    KeepPlace(number, pos);
                    return TPlaced::Placed;
                }
            }
            if ((seen & ~numberMask_) == tag && SameForm(items.Form(NumberOf(seen), stemSlot_, caseIndex_), form)) {
                // Values of one form differ in their number alone.
                while (value < seen && !slot.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {
                }
                KeepPlace(number, pos);
                return TPlaced::Known;
            }
        }
        return TPlaced::TooFar;
    }

    // Where each object's form lies, kept by a concurrent build for the links: each object's slot,
    // or kEmptyPlace for an object with the empty form. Every object's place is set by the build
    // unless the table gives up or is built again, which drops them.
    void KeepPlaces(std::size_t objects) {
        places_ = std::make_unique_for_overwrite<std::uint32_t[]>(objects); // NOLINT(modernize-avoid-c-arrays)
        placeCount_ = objects;
    }
    void KeepPlace(std::size_t number, std::size_t pos) noexcept {
        if (places_) {
            places_[number] = static_cast<std::uint32_t>(pos);
        }
    }
    void KeepEmptyPlace(std::size_t number) noexcept { KeepPlace(number, kEmptyPlace); }

    // A hint for fetching ahead during a concurrent build: the object in the first slot near the
    // form's home slot whose tag is the form's, which most likely has the form; -1 when there is
    // none. Read while other threads insert, so it may be outdated; nothing but what is fetched
    // ahead depends on it.
    [[nodiscard]] std::ptrdiff_t LikelyHolder(std::uint64_t hash) noexcept {
        constexpr std::size_t kLooks = 4;
        const std::uint32_t tag = TagOf(hash);
        std::size_t pos = hash & mask_;
        for (std::size_t look = 0; look < kLooks; ++look, pos = (pos + 1) & mask_) {
            const std::uint32_t seen = std::atomic_ref<std::uint32_t>(slots_[pos]).load(std::memory_order_relaxed);
            if (seen == kFree) {
                return -1;
            }
            if ((seen & ~numberMask_) == tag) {
                return static_cast<std::ptrdiff_t>(NumberOf(seen));
            }
        }
        return -1;
    }

    // The object in the first slot from the home slot on whose tag is the hash's, which most likely
    // has the form, or -1 (a free slot first): for fetching ahead in a built table.
    [[nodiscard]] std::ptrdiff_t TaggedHolder(std::uint64_t hash) const noexcept {
        constexpr std::size_t kLooks = 4;
        const std::uint32_t tag = TagOf(hash);
        std::size_t pos = hash & mask_;
        for (std::size_t look = 0; look < kLooks; ++look, pos = (pos + 1) & mask_) {
            const std::uint32_t seen = slots_[pos];
            if (seen == kFree) {
                return -1;
            }
            if ((seen & ~numberMask_) == tag) {
                return static_cast<std::ptrdiff_t>(NumberOf(seen));
            }
        }
        return -1;
    }

    // Whether a look-up in the table is likely to miss the cache: only then is fetching ahead worth
    // its own work.
    [[nodiscard]] bool OutOfCache() const noexcept { return slots_.size() >= FetchPolicy().FromSlots; }

    // Fetches the object's link to the next one with its form, once the links are made.
    void FetchLinks(std::size_t number) const noexcept {
        if (linked_.load(std::memory_order_acquire) && number < next_.size()) {
            Prefetch(next_.data() + number);
        }
    }

    // Whether a table that ran out of room near a home slot holds that many forms that it was too
    // small, not defeated: forms that collide on purpose crowd a few slots of a table mostly free.
    [[nodiscard]] bool Overfull(std::size_t placed) const noexcept { return placed * 4 >= slots_.size(); }
    void CountUsed(std::size_t placed) noexcept { used_ += placed; }
    // Drops the slots when forms crowd too few home slots; after Finish every look-up scans.
    void GiveUp() noexcept {
        places_.reset();
        gaveUp_ = true;
        slots_ = TSlotArray();
        used_ = 0;
    }

private:
    static constexpr std::uint32_t kFree = 0; // what a zeroed slot array holds
    static constexpr std::uint32_t kNoObject = ~std::uint32_t{0};
    static constexpr std::uint32_t kEmptyPlace = ~std::uint32_t{0}; // no slot: tables have fewer
    static constexpr std::size_t kMinCapacity = 16;
    static constexpr std::size_t kMemoSize = 8;
    static constexpr std::size_t kMemoHitsPerScan = 16;
    static constexpr std::size_t kSamples = 1024;

    // A power of two at least twice the number of entries.
    static std::size_t CapacityFor(std::size_t entries) noexcept {
        return std::max(kMinCapacity, std::bit_ceil(entries * 2));
    }

    // Distinct forms are at most the objects whose form is not empty, plus one: counted in a
    // sample, so that a table of mostly empty forms (the prefix forms of objects without a
    // qualifying word) is not sized for the whole list. Too low an estimate only costs a growth.
    [[nodiscard]] std::size_t EstimatedEntries(const TRecords& items) const noexcept {
        if (items.size() <= 4 * kSamples) {
            return items.size();
        }
        std::size_t notEmpty = 0;
        for (std::size_t s = 0; s < kSamples; ++s) {
            const TFormParts form = items.Form(s * items.size() / kSamples, stemSlot_, caseIndex_);
            notEmpty += form.Stem.empty() && form.Ending.empty() ? 0U : 1U;
        }
        return std::min(items.size(), notEmpty * (items.size() / kSamples) / 8 * 9 + 64);
    }

    // Room for the numbers of a list of `objects` objects; the remaining high bits carry the tag.
    void Allocate(std::size_t capacity, std::size_t objects) {
        slots_ = TSlotArray(capacity);
        mask_ = capacity - 1;
        used_ = 0;
        numberBits_ = static_cast<unsigned>(std::bit_width(objects));
        numberMask_ = static_cast<std::uint32_t>((std::uint64_t{1} << numberBits_) - 1);
    }

    // The tag in place, in the slot's high bits; 0 when the numbers take all 32 bits.
    [[nodiscard]] std::uint32_t TagOf(std::uint64_t hash) const noexcept {
        return static_cast<std::uint32_t>(hash >> 32) & ~numberMask_;
    }

    [[nodiscard]] std::size_t NumberOf(std::uint32_t entry) const noexcept { return (entry & numberMask_) - 1; }

    void Place(std::uint64_t hash, std::size_t number) noexcept {
        std::size_t pos = hash & mask_;
        for (std::size_t probe = 0; probe < kMaxProbes; ++probe, pos = (pos + 1) & mask_) {
            if (slots_[pos] == kFree) {
                slots_[pos] = TagOf(hash) | static_cast<std::uint32_t>(number + 1);
                ++used_;
                return;
            }
        }
        GiveUp();
    }

    void InsertIfNew(const TRecords& items, std::size_t index, std::uint64_t hash) {
        const std::uint32_t tag = TagOf(hash);
        std::size_t pos = hash & mask_;
        std::optional<TFormParts> form; // found in the record only when a tag matches
        for (std::size_t probe = 0; probe < kMaxProbes; ++probe, pos = (pos + 1) & mask_) {
            const std::uint32_t entry = slots_[pos];
            if (entry == kFree) {
                slots_[pos] = tag | static_cast<std::uint32_t>(index + 1);
                ++used_;
                return;
            }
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
        GiveUp();
    }

    // Moves the entries to a table of the given capacity, for a list of `objects` objects. The
    // entries are taken in list order, which walks the objects forward instead of at random.
    void Rehash(const TRecords& items, std::size_t capacity, std::size_t objects) {
        std::vector<bool> held(objects, false);
        for (const std::uint32_t entry : slots_) {
            if (entry != kFree) {
                held[NumberOf(entry)] = true;
            }
        }
        Allocate(capacity, objects);
        for (std::size_t i = 0; i < held.size() && !gaveUp_; ++i) {
            if (held[i]) {
                Place(Hash(items.Form(i, stemSlot_, caseIndex_)), i);
            }
        }
    }

    std::size_t stemSlot_;
    std::size_t caseIndex_;
    TTableState state_ = TTableState::Scanning;
    bool gaveUp_ = false; // during a build or an append, before the state says so
    THashKey key_{};
    TSlotArray slots_;
    std::size_t mask_ = 0;
    std::size_t used_ = 0;
    unsigned numberBits_ = 0;
    std::uint32_t numberMask_ = 0;
    // Keeps the links right for the object just appended, when the table has them.
    void LinkAppended(const TRecords& items, std::size_t index) {
        if (!linked_.load(std::memory_order_relaxed)) {
            places_.reset(); // the first walk links the whole list
            return;
        }
        if (state_ != TTableState::Indexed || next_.size() != index) {
            next_.clear();
            last_.clear();
            return;
        }
        if (last_.size() != index) {
            FindLasts();
        }
        const std::size_t holder = FirstWith(items, items.Form(index, stemSlot_, caseIndex_));
        next_.push_back(kNoObject);
        last_.push_back(kNoObject);
        if (holder != index) {
            next_[last_[holder]] = static_cast<std::uint32_t>(index);
        }
        last_[holder] = static_cast<std::uint32_t>(index);
    }

    // The last object of each form, found from the links: for the first object appended after a
    // build, which keeps only the links.
    void FindLasts() {
        const std::size_t objects = next_.size();
        std::vector<std::uint32_t> last(objects, kNoObject);
        std::vector<bool> linkedTo(objects, false);
        for (const std::uint32_t next : next_) {
            if (next != kNoObject) {
                linkedTo[next] = true;
            }
        }
        for (std::size_t head = 0; head < objects; ++head) {
            if (!linkedTo[head]) {
                auto at = static_cast<std::uint32_t>(head);
                while (next_[at] != kNoObject) {
                    at = next_[at];
                }
                last[head] = at;
            }
        }
        last_ = std::move(last);
    }

    struct TFollower {
        std::string Word;
        std::size_t After;
        std::ptrdiff_t Next;
    };

    std::vector<std::pair<std::string, std::ptrdiff_t>> memo_;
    std::size_t nextMemo_ = 0;
    std::vector<TFollower> followers_; // before the build: from look-ahead scans
    std::vector<std::uint32_t> next_;  // per object: the next one with its form, or kNoObject
    TPlaces places_;                   // from a concurrent build until the links are made
    std::size_t placeCount_ = 0;
    std::atomic<bool> linked_{false}; // whether next_ is made (or left empty) since the build
    std::mutex linking_;
    // Per object that is the first with its form: the last one. Made only when objects are appended
    // to a built table; a build keeps the links alone.
    std::vector<std::uint32_t> last_;
    std::size_t scanned_ = 0; // objects passed by the scans so far
};

namespace {

// Runs the build of a group of tables: a failure leaves each of them abandoned, a success finished.
template <typename TBuild> void BuildGroup(std::span<TFormTable* const> group, const TBuild& build) {
    try {
        build();
    } catch (...) {
        for (TFormTable* table : group) {
            table->Abandon();
        }
        throw;
    }
    for (TFormTable* table : group) {
        table->Finish();
    }
}

// Builds a group of tables in one pass over the records: each record's texts are found once for
// all of them. Each table's slot is fetched a few objects ahead of its insertion, since in a big
// table nearly every insertion would otherwise wait on memory. Only the first empty form is
// inserted, without a look at the records for the others: most objects have no qualifying word.
void BuildInOnePass(const TRecords& items, std::span<TFormTable* const> group, const THashKey& key) {
    constexpr std::size_t kAhead = 16;
    if (group.empty()) {
        return;
    }
    struct TPending {
        std::uint64_t Hash = 0;
        bool Insert = false;
    };
    BuildGroup(group, [&] {
        std::size_t texts = 0;
        for (TFormTable* table : group) {
            table->Start(items, key);
            texts = std::max(texts, table->LastText() + 1);
        }
        std::vector<std::array<TPending, kAhead>> pending(group.size());
        std::vector<char> emptyFormQueued(group.size(), 0);
        const std::size_t objects = items.size();
        for (std::size_t i = 0; i < objects + kAhead; ++i) {
            if (i >= kAhead) {
                for (std::size_t t = 0; t < group.size(); ++t) {
                    const TPending& due = pending[t][(i - kAhead) % kAhead];
                    if (due.Insert) {
                        group[t]->Insert(items, i - kAhead, due.Hash);
                    }
                }
            }
            if (i < objects) {
                const TRecordTexts record(items.Record(i), texts);
                for (std::size_t t = 0; t < group.size(); ++t) {
                    const TFormParts form = record.Form(group[t]->StemSlot(), group[t]->CaseIndex());
                    TPending& next = pending[t][i % kAhead];
                    if (form.Stem.empty() && form.Ending.empty()) {
                        next.Insert = emptyFormQueued[t] == 0;
                        emptyFormQueued[t] = 1;
                        if (!next.Insert) {
                            continue;
                        }
                    }
                    next = {group[t]->Hash(form), true};
                    Prefetch(group[t]->HomeOf(next.Hash));
                }
            }
        }
    });
}

// The forms of a big list, inserted by several threads at once, each through parts of the list
// and into every table of the group, which the threads share. Each record's texts are found
// once for all the tables; each table's slot is fetched a few objects ahead of its insertion,
// since in a big table nearly every insertion would otherwise wait on memory. Which object a
// form's slot keeps does not depend on the order of insertion: always the first in list order.
class TConcurrentBuild {
public:
    TConcurrentBuild(const TRecords& items, std::span<TFormTable* const> group, std::size_t threads)
        : items_(items), group_(group), threads_(threads),
          partObjects_(std::clamp<std::size_t>(items.size() / (threads * kPartsPerThread), 1, kMaxPartObjects)),
          parts_((items.size() + partObjects_ - 1) / partObjects_), placed_(group.size() * parts_, 0),
          tooFar_(group.size(), 0) {}

    void Run(const THashKey& key) {
        std::size_t texts = 0;
        for (TFormTable* table : group_) {
            table->Start(items_, key);
            table->KeepPlaces(items_.size());
            texts = std::max(texts, table->LastText() + 1);
        }
        RunSharedParts(threads_, parts_, [this, texts](std::size_t part) { InsertPart(part, texts); });
        std::vector<TFormTable*> undersized;
        for (std::size_t t = 0; t < group_.size(); ++t) {
            const std::size_t placed =
                std::accumulate(placed_.begin() + static_cast<std::ptrdiff_t>(t * parts_),
                                placed_.begin() + static_cast<std::ptrdiff_t>((t + 1) * parts_), std::size_t{0});
            if (tooFar_[t] == 0) {
                group_[t]->CountUsed(placed);
            } else if (group_[t]->Overfull(placed)) {
                undersized.push_back(group_[t]); // crowded by too low an estimate, not by collisions
            } else {
                group_[t]->GiveUp();
            }
        }
        BuildInOnePass(items_, undersized, key);
    }

private:
    // The threads take small parts of the list in turn, so that a thread that gets less of its core
    // (when other programs share the machine, or it starts late) inserts fewer of them instead of
    // holding up the build at its end.
    static constexpr std::size_t kPartsPerThread = 8;
    static constexpr std::size_t kMaxPartObjects = 8192;
    // A form's insertion waits on up to three reads from memory, one after the other: its home
    // slot, and when a slot near it holds a form of the same tag (most often the same form, of an
    // earlier object), where that object's record starts and then the record. Each is fetched a
    // few objects before it is needed, from what the one before it brought: the home slot
    // kAhead objects ahead, the start kAhead - kLookAt ahead and the record kAhead - kFetchAt.
    static constexpr std::size_t kAhead = 16;
    static constexpr std::size_t kLookAt = 8;
    static constexpr std::size_t kFetchAt = 12;
    static constexpr std::size_t kMaxTables = kStemSlots.size() * kCaseCount;

    struct TPending {
        TFormParts Form;
        std::uint64_t Hash = 0;
        std::size_t Number = 0;
        std::ptrdiff_t Holder = -1; // the object that likely has the form already
        bool Insert = false;
    };
    using TPipeline = std::array<std::array<TPending, kAhead>, kMaxTables>;

    void InsertPart(std::size_t part, std::size_t texts) noexcept {
        const std::size_t begin = part * partObjects_;
        const std::size_t end = std::min(items_.size(), begin + partObjects_);
        TPipeline pending{};
        std::array<bool, kMaxTables> emptyQueued{};
        std::array<std::size_t, kMaxTables> placed{};
        for (std::size_t i = begin; i < end + kAhead; ++i) {
            if (i >= begin + kAhead) {
                for (std::size_t t = 0; t < group_.size(); ++t) {
                    TPending& due = pending[t][i % kAhead];
                    Insert(t, std::exchange(due.Insert, false) ? &due : nullptr, placed[t]);
                }
            }
            if (i >= begin + kFetchAt && i < end + kFetchAt) {
                FetchHolders(pending, (i - kFetchAt) % kAhead);
            }
            if (i >= begin + kLookAt && i < end + kLookAt) {
                LookForHolders(pending, (i - kLookAt) % kAhead);
            }
            if (i < end) {
                Queue(pending, i, texts, emptyQueued);
            }
        }
        for (std::size_t t = 0; t < group_.size(); ++t) {
            placed_[t * parts_ + part] = placed[t];
        }
    }

    // Object i's forms, hashed, with their home slots fetched.
    void Queue(TPipeline& pending, std::size_t i, std::size_t texts,
               std::array<bool, kMaxTables>& emptyQueued) const noexcept {
        const TRecordTexts record(items_.Record(i), texts);
        for (std::size_t t = 0; t < group_.size(); ++t) {
            const TFormTable& table = *group_[t];
            const TFormParts form = record.Form(table.StemSlot(), table.CaseIndex());
            if (form.Stem.empty() && form.Ending.empty()) {
                group_[t]->KeepEmptyPlace(i);
                if (emptyQueued[t]) {
                    continue; // only the part's first empty form can be the list's first
                }
                emptyQueued[t] = true;
            }
            TPending& next = pending[t][i % kAhead];
            next = {form, table.Hash(form), i, -1, true};
            Prefetch(table.HomeOf(next.Hash));
        }
    }

    // The home slots of the forms at place `at` have arrived: where an object there has a form of
    // the same tag, where its record starts is fetched.
    void LookForHolders(TPipeline& pending, std::size_t at) const noexcept {
        for (std::size_t t = 0; t < group_.size(); ++t) {
            TPending& due = pending[t][at];
            if (due.Insert) {
                due.Holder = group_[t]->LikelyHolder(due.Hash);
                if (due.Holder >= 0) {
                    Prefetch(&items_.Starts[static_cast<std::size_t>(due.Holder)]);
                }
            }
        }
    }

    // The record starts of the holders at place `at` have arrived: their records are fetched.
    void FetchHolders(const TPipeline& pending, std::size_t at) const noexcept {
        for (std::size_t t = 0; t < group_.size(); ++t) {
            const TPending& due = pending[t][at];
            if (due.Insert && due.Holder >= 0) {
                Prefetch(items_.Record(static_cast<std::size_t>(due.Holder)));
            }
        }
    }

    // Counts a form placed in `placed`, which is the part's own: a count shared with the other
    // threads would bounce between their caches on every insertion.
    void Insert(std::size_t t, const TPending* due, std::size_t& placed) noexcept {
        if (due == nullptr || std::atomic_ref<char>(tooFar_[t]).load(std::memory_order_relaxed) != 0) {
            return;
        }
        switch (group_[t]->InsertConcurrently(items_, due->Form, due->Number, due->Hash)) {
        case TFormTable::TPlaced::Placed:
            ++placed;
            break;
        case TFormTable::TPlaced::Known:
            break;
        case TFormTable::TPlaced::TooFar:
            std::atomic_ref<char>(tooFar_[t]).store(1, std::memory_order_relaxed);
            break;
        }
    }

    const TRecords& items_;
    std::span<TFormTable* const> group_;
    std::size_t threads_;
    std::size_t partObjects_;
    std::size_t parts_;
    std::vector<std::size_t> placed_; // forms placed per table and part
    std::vector<char> tooFar_;        // per table: a form would lie too far from its home slot
};

void BuildInParallel(const TRecords& items, std::span<TFormTable* const> group, const THashKey& key,
                     std::size_t threads) {
    BuildGroup(group, [&] {
        TConcurrentBuild build(items, group, threads);
        build.Run(key);
    });
}

// Builds the tables, split into groups that are built on threads of their own when the list is
// big: each group in one pass. Rethrows the first failure, after every thread has ended; the
// tables of a failed group stay unbuilt.
void BuildTables(const TRecords& items, std::span<TFormTable* const> tables);

// Builds the tables; the first walk through a table's objects links them.
void BuildAndLink(const TRecords& items, std::span<TFormTable* const> tables) {
    BuildTables(items, tables);
}

void BuildTables(const TRecords& items, std::span<TFormTable* const> tables) {
    if (tables.empty()) {
        return;
    }
    const THashKey key = FormHashKey();
    // No more tables than threads leave threads idle or unevenly loaded when each builds tables of
    // its own (as when a phrase needs one case, whose main forms outnumber its prefix forms): then
    // every thread works on every table.
    if (const std::size_t threads = ThreadsFor(items.size(), items.size()); threads > 1 && tables.size() <= threads) {
        BuildInParallel(items, tables, key, threads);
        return;
    }
    const std::size_t threads = ThreadsFor(items.size(), tables.size());
    std::vector<std::vector<TFormTable*>> groups(threads);
    for (std::size_t i = 0; i < tables.size(); ++i) {
        groups[i % threads].push_back(tables[i]);
    }
    std::vector<std::exception_ptr> failures(threads);
    const auto build = [&](std::size_t g) {
        try {
            BuildInOnePass(items, groups[g], key);
        } catch (...) {
            failures[g] = std::current_exception();
        }
    };
    RunParts(threads, build);
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
}

} // namespace

TFormIndex::TFormIndex() {
    for (const std::size_t stemSlot : kStemSlots) {
        for (std::size_t c = 0; c < kCaseCount; ++c) {
            tables_.push_back(std::make_unique<TFormTable>(stemSlot, c));
        }
    }
}

TFormIndex::~TFormIndex() = default;

TFormTable& TFormIndex::Table(std::size_t kind, std::size_t caseIndex) noexcept {
    return *tables_[kind * kCaseCount + caseIndex];
}

std::ptrdiff_t TFormIndex::Find(const TRecords& items, std::size_t kind, std::string_view word, std::size_t caseIndex) {
    TFormTable& table = Table(kind, caseIndex);
    if (table.State() == TTableState::Scanning) {
        const std::optional<std::ptrdiff_t> known = table.Remembered(word);
        if (known) {
            table.CountRemembered(items.size());
        }
        if (!table.PaidFor(items.size())) {
            if (known) {
                return *known;
            }
            const std::ptrdiff_t found = ScanForForm(items, table.StemSlot(), word, caseIndex);
            table.Remember(word, found, found < 0 ? items.size() : static_cast<std::size_t>(found) + 1);
            return found;
        }
        try {
            BuildInUse(items, kind, caseIndex);
        } catch (const std::bad_alloc&) { // found by a scan instead
        }
    }
    return table.Find(items, word);
}

// The table asked for, the other kind in the same case (an object element looks up both), and
// every other table that scans have used so far, all in one go.
void TFormIndex::BuildInUse(const TRecords& items, std::size_t kind, std::size_t caseIndex) {
    std::vector<TFormTable*> wanted;
    for (const std::unique_ptr<TFormTable>& table : tables_) {
        if (table->State() == TTableState::Scanning &&
            (table->CaseIndex() == caseIndex || table->Used() || table.get() == &Table(kind, caseIndex))) {
            wanted.push_back(table.get());
        }
    }
    BuildAndLink(items, wanted);
}

void TFormIndex::FindMany(const TRecords& items, std::size_t kind, std::span<const std::string_view> words,
                          std::size_t caseIndex, std::span<std::ptrdiff_t> found) {
    const TFormTable& table = Table(kind, caseIndex);
    if (table.State() != TTableState::Indexed) {
        for (std::size_t i = 0; i < words.size(); ++i) {
            found[i] = Find(items, kind, words[i], caseIndex);
        }
        return;
    }
    constexpr std::size_t kAhead = 8;
    std::array<std::uint64_t, kAhead> hashes{};
    for (std::size_t i = 0; i < std::min(kAhead, words.size()); ++i) {
        hashes.at(i) = table.WordHash(words[i]);
        Prefetch(table.HomeOf(hashes.at(i)));
    }
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::uint64_t hash = hashes.at(i % kAhead);
        if (i + kAhead < words.size()) {
            hashes.at(i % kAhead) = table.WordHash(words[i + kAhead]);
            Prefetch(table.HomeOf(hashes.at(i % kAhead)));
        }
        found[i] = table.FindHashed(items, words[i], hash);
    }
}

TFormsFound TFormIndex::FindBoth(const TRecords& items, const TLookupWord& word, std::size_t caseIndex) {
    const TFormTable& prefix = Table(0, caseIndex);
    const TFormTable& main = Table(1, caseIndex);
    if (prefix.State() != TTableState::Indexed || main.State() != TTableState::Indexed) {
        const std::ptrdiff_t prefixFound = Find(items, 0, word.Text(), caseIndex);
        return {prefixFound, Find(items, 1, word.Text(), caseIndex)};
    }
    const std::uint64_t prefixHash = prefix.WordHash(word.text_, word.hash_, word.keySeed_, word.keyMultiplier_);
    const std::uint64_t mainHash = main.WordHash(word.text_, word.hash_, word.keySeed_, word.keyMultiplier_);
    Prefetch(prefix.HomeOf(prefixHash));
    Prefetch(main.HomeOf(mainHash));
    return {prefix.FindHashed(items, word.text_, prefixHash), main.FindHashed(items, word.text_, mainHash)};
}

// Three rounds: the home slots; then, once those are on their way, the record starts of the objects
// whose tags match, and the objects' links; then those records. A look-up that follows misses the
// cache far less, and the misses of all the words overlap instead of following one another.
void TFormIndex::Fetch(const TRecords& items, std::span<const TLookupWord> words, unsigned cases) const noexcept {
    constexpr std::size_t kMostFetched = 32;
    struct TFetched {
        const TFormTable* Table;
        std::uint64_t Hash;
    };
    std::array<TFetched, kMostFetched> homes{};
    std::size_t count = 0;
    for (const TLookupWord& word : words) {
        for (std::size_t c = 0; c < kCaseCount; ++c) {
            for (std::size_t kind = 0; kind < kStemSlots.size() && (cases & (1U << c)) != 0; ++kind) {
                const TFormTable& table = *tables_[kind * kCaseCount + c];
                if (table.State() == TTableState::Indexed && table.OutOfCache() && count < kMostFetched) {
                    const std::uint64_t hash =
                        table.WordHash(word.text_, word.hash_, word.keySeed_, word.keyMultiplier_);
                    Prefetch(table.HomeOf(hash));
                    homes.at(count++) = {&table, hash};
                }
            }
        }
    }
    std::array<std::size_t, kMostFetched> holders{};
    std::size_t held = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::ptrdiff_t holder = homes.at(i).Table->TaggedHolder(homes.at(i).Hash);
        if (holder >= 0) {
            Prefetch(&items.Starts[static_cast<std::size_t>(holder)]);
            homes.at(i).Table->FetchLinks(static_cast<std::size_t>(holder));
            holders.at(held++) = static_cast<std::size_t>(holder);
        }
    }
    for (std::size_t i = 0; i < held; ++i) {
        const char* record = items.Record(holders.at(i));
        Prefetch(record);
        Prefetch(record + 64); // a record's main word lies in its second line as often as not
    }
}

void TFormIndex::Prepare(const TRecords& items, std::span<const std::size_t> caseIndexes) {
    std::vector<TFormTable*> wanted;
    for (const std::unique_ptr<TFormTable>& table : tables_) {
        if (table->State() == TTableState::Scanning &&
            std::find(caseIndexes.begin(), caseIndexes.end(), table->CaseIndex()) != caseIndexes.end()) {
            wanted.push_back(table.get());
        }
    }
    BuildAndLink(items, wanted);
}

std::ptrdiff_t TFormIndex::Next(const TRecords& items, std::size_t kind, std::string_view word, std::size_t caseIndex,
                                std::size_t after) const noexcept {
    return tables_[kind * kCaseCount + caseIndex]->Next(items, word, after);
}

void TFormIndex::BuildEveryTable(const TRecords& items) {
    std::call_once(allBuilt_, [&] {
        try {
            Prepare(items, std::array<std::size_t, kCaseCount>{0, 1, 2, 3, 4, 5});
        } catch (const std::bad_alloc&) { // found by scans instead
        }
        everyTableBuilt_.store(true, std::memory_order_release);
    });
}

std::ptrdiff_t TFormIndex::FindInAnyCase(const TRecords& items, std::size_t kind, std::string_view word,
                                         std::size_t caseIndex) {
    BuildEveryTable(items);
    const TFormTable& table = Table(kind, caseIndex);
    return table.State() == TTableState::Scanning ? ScanForForm(items, table.StemSlot(), word, caseIndex)
                                                  : table.Find(items, word);
}

unsigned TFormIndex::CasesWithForm(const TRecords& items, std::string_view word, unsigned cases) {
    cases &= (1U << kCaseCount) - 1;
    if (!everyTableBuilt_.load(std::memory_order_acquire)) {
        const std::lock_guard lock(casesFound_);
        for (const TCasesFound& known : casesMemo_) {
            if ((cases & ~known.Asked) == 0 && known.Word == word) {
                return known.Found & cases;
            }
        }
        // The tables' states are not read here: another thread may be building them.
        if (casesScanned_ < 2 * items.size() * tables_.size()) {
            casesScanned_ += items.size();
            const unsigned found = ScanForCases(items, word, cases);
            try {
                casesMemo_.push_back({std::string(word), cases, found});
            } catch (const std::bad_alloc&) { // the memo only saves a scan
            }
            return found;
        }
        BuildEveryTable(items);
    }
    unsigned found = 0;
    for (std::size_t c = 0; c < kCaseCount; ++c) {
        if ((cases & (1U << c)) != 0 && (Table(0, c).Find(items, word) != -1 || Table(1, c).Find(items, word) != -1)) {
            found |= 1U << c;
        }
    }
    return found;
}

void TFormIndex::LookAhead(const TRecords& items, std::span<const std::string_view> words,
                           std::span<const std::size_t> caseIndexes) {
    if (!items.BackToBack || items.size() == 0 || everyTableBuilt_.load(std::memory_order_acquire)) {
        return;
    }
    std::vector<TFormTable*> scanning;
    for (const std::size_t caseIndex : caseIndexes) {
        for (std::size_t kind = 0; kind < kStemSlots.size() && caseIndex < kCaseCount; ++kind) {
            TFormTable& table = Table(kind, caseIndex);
            if (table.State() == TTableState::Scanning && !table.PaidFor(items.size()) &&
                std::ranges::find(scanning, &table) == scanning.end()) {
                scanning.push_back(&table);
            }
        }
    }
    std::vector<TScanWord> asked; // never grown beyond its room: a TScanWord views its own bytes
    asked.reserve(kMaxWordsAhead);
    std::vector<std::string_view> texts;
    for (const std::string_view word : words) {
        const bool looked =
            std::ranges::all_of(scanning, [&](const TFormTable* table) { return table->Remembered(word).has_value(); });
        if (!word.empty() && word.size() <= TScanWord::kRoom && !looked && asked.size() < kMaxWordsAhead &&
            std::ranges::find(texts, word) == texts.end()) {
            asked.emplace_back(word);
            texts.push_back(word);
        }
    }
    if (scanning.empty() || asked.empty()) {
        return;
    }
    std::vector<TWordHoldersAhead> holders(asked.size());
    ScanAhead(items, asked, holders); // throws std::bad_alloc before it changes anything
    // The one scan is counted once, shared out among the tables it answered for.
    const std::size_t share = items.size() / (scanning.size() * asked.size()) + 1;
    const std::lock_guard lock(casesFound_);
    for (std::size_t w = 0; w < asked.size(); ++w) {
        for (TFormTable* table : scanning) {
            const std::size_t kind = table->StemSlot() == kPrefixStemSlot ? 0 : 1;
            table->RememberHolders(texts[w], holders[w].at(kind * kCaseCount + table->CaseIndex()), share);
        }
        unsigned cases = 0;
        for (std::size_t c = 0; c < kCaseCount; ++c) {
            if (holders[w].at(c).Count + holders[w].at(kCaseCount + c).Count > 0) {
                cases |= 1U << c;
            }
        }
        try {
            casesMemo_.push_back({std::string(texts[w]), (1U << kCaseCount) - 1, cases});
        } catch (const std::bad_alloc&) { // the memo only saves a scan
        }
    }
}

void TFormIndex::Appended(const TRecords& items) {
    casesMemo_.clear(); // a word may be found now
    for (const std::unique_ptr<TFormTable>& table : tables_) {
        table->Append(items, items.size() - 1);
    }
}

std::size_t TFormIndex::MemoryBytes() const noexcept {
    std::size_t bytes = 0;
    for (const std::unique_ptr<TFormTable>& table : tables_) {
        bytes += table->MemoryBytes();
    }
    return bytes;
}

TTableState TFormIndex::State(std::size_t kind, std::size_t caseIndex) const noexcept {
    return tables_[kind * kCaseCount + caseIndex]->State();
}

} // namespace veltron
