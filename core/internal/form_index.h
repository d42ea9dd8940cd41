// The dictionary's look-up indexes of word forms; internal to the core.
#pragma once

#include "core/internal/record_scan.h"
#include "core/model.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace veltron {

// The kinds of form: the prefix form (stem slot 0) and the main form (stem slot 7).
inline constexpr std::array<std::size_t, 2> kStemSlots = {kPrefixStemSlot, kMainStemSlot};

// The first object, in list order, whose form of the given kind and case equals the word, found by
// a scan; -1 when there is none.
std::ptrdiff_t ScanForForm(const TRecords& records, std::size_t stemSlot, std::string_view word,
                           std::size_t caseIndex) noexcept;

// The key of the form hash. Each process draws its own at random, so that nobody can choose forms
// that all hash alike without seeing the process from inside.
struct THashKey {
    std::uint64_t Seed;
    std::uint64_t Multiplier; // odd
};

// The key that tables built from now on use. Tests set a fixed one to make forms collide.
[[nodiscard]] THashKey FormHashKey() noexcept;
void SetFormHashKey(const THashKey& key) noexcept;

// The hash of a text under a key: 8 bytes at a time, whatever the split between stem and ending.
[[nodiscard]] std::uint64_t HashOfText(std::string_view text, const THashKey& key) noexcept;

// A table gives up (and its look-ups scan) once a form would lie this many slots beyond its own:
// with a random key this practically never happens, so it takes forms that collide on purpose.
inline constexpr std::size_t kMaxProbes = 64;

// When tables are built on several threads; tests lower the threshold to build small lists so.
struct TBuildPolicy {
    std::size_t ParallelFrom = std::size_t{1} << 16; // objects
    unsigned MaxThreads = 16; // at most the usable cores; a build still gains from 8 to 15 threads
};
void SetBuildPolicy(const TBuildPolicy& policy) noexcept;

// From what size fetching ahead (TItemList::FetchForms) is worth its own work: a smaller list, or
// a smaller table, stays in the cache. Tests fetch ahead in small lists too.
struct TFetchPolicy {
    std::size_t FromObjects = std::size_t{1} << 17;
    std::size_t FromSlots = std::size_t{1} << 18; // a megabyte of slots
};
void SetFetchPolicy(const TFetchPolicy& policy) noexcept;
[[nodiscard]] const TFetchPolicy& FetchPolicy() noexcept;

enum class TTableState {
    Scanning, // not built yet: look-ups scan until the scans have cost about as much as a build
    Indexed,  // built: look-ups go through the table
    GaveUp,   // too many forms collided: look-ups scan, which is never slower than a scan
};

class TFormTable;

// Twelve tables, one per kind of form and case.
class TFormIndex {
public:
    TFormIndex();
    TFormIndex(const TFormIndex&) = delete;
    TFormIndex& operator=(const TFormIndex&) = delete;
    TFormIndex(TFormIndex&&) = delete;
    TFormIndex& operator=(TFormIndex&&) = delete;
    ~TFormIndex();

    // kind 0 for the prefix form, 1 for the main form; caseIndex from 0 to 5. May build tables: a
    // table used once a scan's worth is built, together with every other table used so far.
    std::ptrdiff_t Find(const TRecords& items, std::size_t kind, std::string_view word, std::size_t caseIndex);
    // Find for each word into found (as many places): in a built table each word's slot is fetched a
    // few words ahead of its look-up, so that their waits on memory overlap.
    void FindMany(const TRecords& items, std::size_t kind, std::span<const std::string_view> words,
                  std::size_t caseIndex, std::span<std::ptrdiff_t> found);
    // Find of both kinds in one case: in built tables with the word's one hash, both slots fetched
    // before either is read.
    TFormsFound FindBoth(const TRecords& items, const TLookupWord& word, std::size_t caseIndex);
    // Fetches for the words what their look-ups in the built tables of the cases (bit c for case
    // c) will read: in rounds, each started for every word before the next waits on any.
    void Fetch(const TRecords& items, std::span<const TLookupWord> words, unsigned cases) const noexcept;
    // The object after `after`, which has the form, with the same form; -1 when there is none. Only
    // reads: through the links of a built table, or by a scan.
    [[nodiscard]] std::ptrdiff_t Next(const TRecords& items, std::size_t kind, std::string_view word,
                                      std::size_t caseIndex, std::size_t after) const noexcept;
    // Find for a case that may not be prepared: the first such look-up builds every table (once,
    // while any other thread that asks waits), and from then on it only reads.
    std::ptrdiff_t FindInAnyCase(const TRecords& items, std::size_t kind, std::string_view word, std::size_t caseIndex);
    // Of the cases in `cases` (bit c for case c), those in which some object has the word as its
    // prefix or main form. Many threads may ask at once: until such scans have cost about as much
    // as building every table, each word is answered by one scan for all its cases
    // (and remembered); from then on, by the tables, which the first such look-up builds once.
    unsigned CasesWithForm(const TRecords& items, std::string_view word, unsigned cases);
    // The words that a phrase is about to look up, looked up at once in the cases given (both
    // kinds), by one scan for all of them, in the tables that still scan: Find, Next and
    // CasesWithForm then answer from what it found, as they would by scans of their own. Does
    // nothing for records that do not lie back to back. At most kMaxWordsAhead words are taken.
    static constexpr std::size_t kMaxWordsAhead = 8;
    void LookAhead(const TRecords& items, std::span<const std::string_view> words,
                   std::span<const std::size_t> caseIndexes);
    // Builds both kinds of table for each case index given (those from 0 to 5), in one go.
    void Prepare(const TRecords& items, std::span<const std::size_t> caseIndexes);
    // Keeps the built tables right after the list's last object was appended.
    void Appended(const TRecords& items);
    [[nodiscard]] std::size_t MemoryBytes() const noexcept;
    [[nodiscard]] TTableState State(std::size_t kind, std::size_t caseIndex) const noexcept;

private:
    TFormTable& Table(std::size_t kind, std::size_t caseIndex) noexcept;
    void BuildInUse(const TRecords& items, std::size_t kind, std::size_t caseIndex);
    void BuildEveryTable(const TRecords& items);

    struct TCasesFound {
        std::string Word;
        unsigned Asked;
        unsigned Found;
    };

    std::vector<std::unique_ptr<TFormTable>> tables_;
    std::once_flag allBuilt_;
    std::atomic<bool> everyTableBuilt_{false};
    std::mutex casesFound_; // guards the two below
    std::vector<TCasesFound> casesMemo_;
    std::size_t casesScanned_ = 0; // objects passed by the scans for the cases of a word
};

} // namespace veltron
