#include "core/suggestions.h"

#include "core/codepage.h"
#include "core/internal/record_scan.h"
#include "platform/parallel.h"

#include <algorithm>
#include <bit>
#include <exception>
#include <limits>
#include <span>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace veltron {
namespace {

constexpr std::size_t kShortWord = 5; // letters a word may have and be reached only one edit away
constexpr std::size_t kFarthestReach = 2;
// No longer form can be near a word that is offered anything.
constexpr std::size_t kLongestForm = kLongestSuggestedFor + kFarthestReach;
constexpr std::size_t kRememberedWords = 512;

// A letter as the distance compares it: lower-cased, ё as е, looked up in a table of every byte,
// since the scans fold each letter of many forms.
char Folded(char c) noexcept {
    static const std::array<char, 256> kFolded = [] {
        std::array<char, 256> table{};
        for (std::size_t byte = 0; byte < table.size(); ++byte) {
            table[byte] = FoldYo(LowerChar(static_cast<char>(byte)));
        }
        return table;
    }();
    return kFolded[static_cast<unsigned char>(c)];
}

// The letters that a word holds, each as one bit of 32 (several bytes share a bit). One edit adds
// or removes at most one letter and a substitution changes at most two bits, so words d edits apart
// differ in at most 2d bits: a filter that passes over most forms without reading them.
std::uint32_t LetterBits(std::string_view text) noexcept {
    std::uint32_t bits = 0;
    for (const char c : text) {
        bits |= std::uint32_t{1} << (static_cast<unsigned char>(Folded(c)) & 31U);
    }
    return bits;
}

// The bits set in a word of letter bits, without a library call where the processor has no
// instruction for it.
constexpr std::size_t BitCount(std::uint32_t bits) noexcept {
    bits -= (bits >> 1U) & 0x55555555U;
    bits = (bits & 0x33333333U) + ((bits >> 2U) & 0x33333333U);
    return (((bits + (bits >> 4U)) & 0x0F0F0F0FU) * 0x01010101U) >> 24U;
}

bool Offerable(std::size_t length, bool hasSpace) noexcept {
    return length != 0 && length <= kLongestForm && !hasSpace;
}

bool HasSpace(const TFormParts& form) noexcept {
    return form.Stem.find(' ') != std::string_view::npos || form.Ending.find(' ') != std::string_view::npos;
}

// A form's text folded as compared, into a buffer of at least kLongestForm bytes.
std::string_view FoldedForm(const TFormParts& form, char* buffer) noexcept {
    std::size_t n = 0;
    for (const std::string_view part : {form.Stem, form.Ending}) {
        for (const char c : part) {
            buffer[n++] = Folded(c);
        }
    }
    return {buffer, n};
}

std::string FoldedText(std::string_view text) {
    std::string folded(text.size(), '\0');
    std::ranges::transform(text, folded.begin(), Folded);
    return folded;
}

// The distance of two folded words, if at most limit: the table of the optimal string alignment,
// three rows of b.size() + 1 at a time, given up once two rows in a row are wholly beyond the limit
// (a swap reaches back two rows).
std::optional<std::size_t> FoldedDistance(std::string_view a, std::string_view b, std::size_t limit,
                                          std::span<std::size_t> before, std::span<std::size_t> last,
                                          std::span<std::size_t> row) {
    const std::size_t apart = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
    if (apart > limit) {
        return std::nullopt;
    }
    for (std::size_t j = 0; j <= b.size(); ++j) {
        last[j] = j;
    }
    bool lastBeyond = false;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        row[0] = i;
        std::size_t rowLeast = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            std::size_t value = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                value = std::min(value, before[j - 2] + 1);
            }
            row[j] = value;
            rowLeast = std::min(rowLeast, value);
        }
        if (rowLeast > limit && lastBeyond) {
            return std::nullopt;
        }
        lastBeyond = rowLeast > limit;
        std::swap(before, last);
        std::swap(last, row);
    }
    return last[b.size()] <= limit ? std::optional<std::size_t>(last[b.size()]) : std::nullopt;
}

// The same for a form of at most kLongestForm letters, without taking memory.
std::optional<std::size_t> FormDistance(std::string_view word, std::string_view form, std::size_t limit) {
    constexpr std::size_t kRoom = kLongestForm + 1;
    std::array<std::size_t, kRoom> before{};
    std::array<std::size_t, kRoom> last{};
    std::array<std::size_t, kRoom> row{};
    return FoldedDistance(word, form, limit, before, last, row);
}

// One form found near the word: how near, and where it first appears (ranks rise in the order of
// appearance).
struct TNearForm {
    std::size_t Distance;
    std::uint64_t Rank;
};

// The typed word (folded) and the tests that pass over most forms before their distance is taken:
// the lengths within reach, and the letters that so few edits can change.
class TNearWord {
public:
    TNearWord(const std::string& word, std::size_t reach) noexcept
        : word_(word), reach_(reach), bits_(LetterBits(word)), shortest_(word.size() > reach ? word.size() - reach : 1),
          longest_(word.size() + reach) {}

    [[nodiscard]] std::size_t Shortest() const noexcept { return shortest_; }
    [[nodiscard]] std::size_t Longest() const noexcept { return longest_; }

    // Whether a form of this length (within Shortest and Longest) and these letters may be near.
    [[nodiscard]] bool MayBeNear(std::size_t length, std::uint32_t bits) const noexcept {
        const std::size_t apart = length > word_.size() ? length - word_.size() : word_.size() - length;
        // Edits that change the length change at most one bit each.
        return BitCount(bits ^ bits_) <= 2 * reach_ - apart;
    }

    [[nodiscard]] std::optional<std::size_t> Distance(const TFormParts& form) const {
        std::array<char, kLongestForm> buffer{};
        return FormDistance(word_, FoldedForm(form, buffer.data()), reach_);
    }

    // A form read from a record: one more near form when it passes every test.
    void Consider(const TFormParts& form, std::uint64_t rank, std::vector<TNearForm>& near) const {
        const std::size_t length = form.Stem.size() + form.Ending.size();
        if (length < shortest_ || length > longest_ ||
            !MayBeNear(length, LetterBits(form.Stem) | LetterBits(form.Ending)) || HasSpace(form)) {
            return;
        }
        if (const auto distance = Distance(form)) {
            near.push_back({*distance, rank});
        }
    }

private:
    const std::string& word_;
    std::size_t reach_;
    std::uint32_t bits_;
    std::size_t shortest_;
    std::size_t longest_;
};

// The suggestions from the forms found near, given each one's stored text, folded text and holder.
template <typename TDescribe> std::vector<TSuggestion> Ranked(std::vector<TNearForm>& near, const TDescribe& describe) {
    std::ranges::sort(near, [](const TNearForm& a, const TNearForm& b) {
        return a.Distance != b.Distance ? a.Distance < b.Distance : a.Rank < b.Rank;
    });
    std::vector<TSuggestion> suggestions;
    std::vector<std::string> foldedTexts;
    // Forms equal as compared are equally near, so every holder of an offered form is among them.
    for (const TNearForm& form : near) {
        const auto [text, folded, holder] = describe(form.Rank);
        const auto same = std::ranges::find(foldedTexts, folded);
        if (same != foldedTexts.end()) {
            std::vector<std::size_t>& holders =
                suggestions[static_cast<std::size_t>(same - foldedTexts.begin())].Holders;
            if (holders.back() != holder) {
                holders.push_back(holder);
            }
        } else if (suggestions.size() < kMaxSuggestions) {
            suggestions.push_back({LowerCase(text), {holder}});
            foldedTexts.emplace_back(folded);
        }
    }
    for (TSuggestion& suggestion : suggestions) {
        std::ranges::sort(suggestion.Holders);
        suggestion.Holders.erase(std::unique(suggestion.Holders.begin(), suggestion.Holders.end()),
                                 suggestion.Holders.end());
    }
    return suggestions;
}

// A form's rank: object order, the qualifying form (kind 0) before the main form (kind 1).
constexpr std::uint64_t RankOf(std::size_t object, std::size_t kind) noexcept {
    return (std::uint64_t{object} << 1U) | kind;
}

} // namespace

// The offerable forms of one case, grouped by length and within a length in order of appearance:
// for each, its letter bits and its rank. Only the bits are read for most forms.
struct TFormSuggester::TCaseForms {
    std::array<std::size_t, kLongestForm + 2> LengthStart{}; // forms of length n: [start[n], start[n + 1])
    std::vector<std::uint32_t> Bits;
    std::vector<std::uint32_t> Ranks;

    [[nodiscard]] std::size_t MemoryBytes() const noexcept {
        return sizeof *this + Bits.capacity() * sizeof(std::uint32_t) + Ranks.capacity() * sizeof(std::uint32_t);
    }
};

namespace {

// Calls visit(object, kind, form) for every form of both kinds in the case of objects first to
// last - 1, in rank order.
template <typename TVisit>
void ForEachForm(const TItemList& items, std::size_t caseIndex, std::size_t first, std::size_t last,
                 const TVisit& visit) {
    while (first < last) {
        const TItemList::TRecordRun run = items.RecordRun(first);
        const char* record = run.Bytes.data();
        const std::size_t runEnd = std::min(last, first + run.Objects);
        for (std::size_t object = first; object < runEnd; ++object) {
            visit(object, 0, FormOf(record, kPrefixStemSlot, caseIndex));
            visit(object, 1, FormOf(record, kMainStemSlot, caseIndex));
            record = record_scan::SkipTexts(record, kItemSlots);
        }
        first = runEnd;
    }
}

using TLengthCounts = std::array<std::size_t, kLongestForm + 2>;

// A dictionary is listed in parts of this many objects at least, a part on a thread of its own,
// on up to as many threads as the look-up tables are built on: the list waits on memory as they do.
constexpr std::size_t kObjectsPerPart = std::size_t{1} << 16;
constexpr std::size_t kMaxListThreads = 16;

// One offerable form as a part reads it, before it is put in its place in the list.
struct TListedForm {
    std::uint32_t Bits;
    std::uint32_t Rank;
    std::uint32_t Length;
};

std::unique_ptr<const TFormSuggester::TCaseForms> BuildCaseForms(const TItemList& items, std::size_t caseIndex) {
    if (items.size() > std::numeric_limits<std::uint32_t>::max() / 2) {
        throw std::length_error("TFormSuggester: too many objects");
    }
    auto forms = std::make_unique<TFormSuggester::TCaseForms>();
    // Each part reads its records once, keeping its forms and counting them by length; then each
    // part puts its forms in places after those of the parts before it, so that every length's
    // forms stay in rank order.
    const std::size_t parts = ThreadsForParts(items.size() / kObjectsPerPart + 1, kMaxListThreads);
    const auto partStart = [&](std::size_t part) { return items.size() * part / parts; };
    std::vector<TLengthCounts> counts(parts);
    std::vector<std::vector<TListedForm>> read(parts);
    RunParts(parts, [&](std::size_t part) {
        read[part].reserve(2 * (partStart(part + 1) - partStart(part)));
        ForEachForm(items, caseIndex, partStart(part), partStart(part + 1),
                    [&](std::size_t object, std::size_t kind, const TFormParts& form) {
                        const std::size_t length = form.Stem.size() + form.Ending.size();
                        if (Offerable(length, HasSpace(form))) {
                            ++counts[part].at(length);
                            read[part].push_back({LetterBits(form.Stem) | LetterBits(form.Ending),
                                                  static_cast<std::uint32_t>(RankOf(object, kind)),
                                                  static_cast<std::uint32_t>(length)});
                        }
                    });
    });
    std::vector<TLengthCounts> next(parts);
    std::size_t total = 0;
    for (std::size_t n = 0; n < forms->LengthStart.size(); ++n) {
        forms->LengthStart.at(n) = total;
        for (std::size_t part = 0; part < parts; ++part) {
            next[part].at(n) = total;
            total += counts[part].at(n);
        }
    }
    forms->Bits.resize(total);
    forms->Ranks.resize(total);
    RunParts(parts, [&](std::size_t part) {
        for (const TListedForm& form : read[part]) {
            const std::size_t at = next[part].at(form.Length)++;
            forms->Bits[at] = form.Bits;
            forms->Ranks[at] = form.Rank;
        }
        std::vector<TListedForm>().swap(read[part]);
    });
    return forms;
}

// An object's qualifying and main forms in one case (by kind), read in one walk over its texts.
struct TRecordForms {
    std::array<TFormParts, 2> Forms;
};

TRecordForms ReadRecordForms(const char* record, std::size_t caseIndex) noexcept {
    const auto skip = [](const char* text, std::size_t texts) noexcept {
        return texts == 0 ? text : record_scan::SkipTexts(text, texts);
    };
    const auto between = [](const char* text, const char* next) noexcept {
        return std::string_view(text, static_cast<std::size_t>(next - text - 1));
    };
    TRecordForms read{};
    const char* stem = record;
    for (TFormParts& form : read.Forms) {
        const char* endings = record_scan::SkipTexts(stem, 1);
        const char* ending = skip(endings, caseIndex);
        const char* afterEnding = record_scan::SkipTexts(ending, 1);
        form = {between(stem, endings), between(ending, afterEnding)};
        if (stem == record) {
            stem = skip(afterEnding, kCaseCount - 1 - caseIndex);
        }
    }
    return read;
}

// An object's two forms in one case, given where each of its texts begins (and where the next
// record does).
void ConsiderRecord(const std::array<const char*, kItemSlots + 1>& textStarts, std::size_t object,
                    std::size_t caseIndex, const TNearWord& word, std::vector<TNearForm>& near) {
    const auto text = [&](std::size_t slot) {
        return std::string_view(textStarts.at(slot),
                                static_cast<std::size_t>(textStarts.at(slot + 1) - textStarts.at(slot) - 1));
    };
    for (std::size_t kind = 0; kind < 2; ++kind) {
        const std::size_t stem = kind == 0 ? kPrefixStemSlot : kMainStemSlot;
        word.Consider({text(stem), text(stem + 1 + caseIndex)}, RankOf(object, kind), near);
    }
}

// The near forms among those of objects first to last - 1 (first < last) in the case, from records
// that lie back to back from the first one's on: the 00 bytes of a block of them are found at once,
// not one text after another.
void ScanBackToBack(const TItemList& items, const TNearWord& word, std::size_t caseIndex, std::size_t first,
                    std::size_t last, std::vector<TNearForm>& near) {
    std::array<const char*, kItemSlots + 1> textStarts{};
    textStarts[0] = items.Record(first).data();
    std::size_t text = 0; // of the record being read
    std::size_t object = first;
    for (const char* block = textStarts[0]; object < last; block += record_scan::kBlockBytes) {
        for (std::uint64_t zeros = record_scan::ZeroMask(block); zeros != 0 && object < last; zeros &= zeros - 1) {
            textStarts.at(++text) = block + std::countr_zero(zeros) + 1;
            if (text == kItemSlots) {
                ConsiderRecord(textStarts, object++, caseIndex, word, near);
                textStarts[0] = textStarts[kItemSlots];
                text = 0;
            }
        }
    }
}

// The near forms among those of objects first to last - 1 in the case, read from their records.
void ScanObjects(const TItemList& items, const TNearWord& word, std::size_t caseIndex, std::size_t first,
                 std::size_t last, std::vector<TNearForm>& near) {
    if (first >= last) {
        return;
    }
    if (items.ContiguousRecords()) {
        ScanBackToBack(items, word, caseIndex, first, last, near);
        return;
    }
    for (std::size_t object = first; object < last; ++object) {
        const TRecordForms read = ReadRecordForms(items.Record(object).data(), caseIndex);
        word.Consider(read.Forms[0], RankOf(object, 0), near);
        word.Consider(read.Forms[1], RankOf(object, 1), near);
    }
}

// A scan's parts are smaller than the list's: the threads that finish first take more of them.
constexpr std::size_t kObjectsPerScanPart = std::size_t{1} << 14;

// Every object's forms, in parts on as many threads as the list is built on.
std::vector<TNearForm> ScanDictionary(const TItemList& items, const TNearWord& word, std::size_t caseIndex) {
    const std::size_t parts = (items.size() + kObjectsPerScanPart - 1) / kObjectsPerScanPart;
    std::vector<std::vector<TNearForm>> found(parts);
    std::vector<std::exception_ptr> failures(parts);
    RunSharedParts(ThreadsForParts(parts, kMaxListThreads), parts, [&](std::size_t part) {
        try {
            ScanObjects(items, word, caseIndex, part * kObjectsPerScanPart,
                        std::min(items.size(), (part + 1) * kObjectsPerScanPart), found[part]);
        } catch (...) { // out of memory for the forms found
            failures[part] = std::current_exception();
        }
    });
    std::vector<TNearForm> near;
    for (std::size_t part = 0; part < parts; ++part) {
        if (failures[part]) {
            std::rethrow_exception(failures[part]);
        }
        near.insert(near.end(), found[part].begin(), found[part].end());
    }
    return near;
}

// The forms of the scope's objects only (numbers beyond the list count for nothing).
std::vector<TNearForm> ScanScope(const TItemList& items, const TNearWord& word, std::size_t caseIndex,
                                 const TScope& scope) {
    std::vector<TNearForm> near;
    for (const std::size_t object : scope.Objects()) {
        if (object < items.size()) {
            const TRecordForms read = ReadRecordForms(items.Record(object).data(), caseIndex);
            word.Consider(read.Forms[0], RankOf(object, 0), near);
            word.Consider(read.Forms[1], RankOf(object, 1), near);
        }
    }
    return near;
}

// The near forms through the case's list: only the letter bits of most forms of about the word's
// length are read.
std::vector<TNearForm> ReadList(const TFormSuggester::TCaseForms& forms, const TItemList& items, const TNearWord& word,
                                std::size_t caseIndex, const TScope& scope) {
    std::vector<TNearForm> near;
    for (std::size_t length = word.Shortest(); length <= word.Longest(); ++length) {
        for (std::size_t at = forms.LengthStart.at(length); at < forms.LengthStart.at(length + 1); ++at) {
            const std::uint32_t rank = forms.Ranks[at];
            if (!word.MayBeNear(length, forms.Bits[at]) || !scope.Contains(rank >> 1U)) {
                continue;
            }
            const TFormParts form =
                FormOf(items.Record(rank >> 1U).data(), (rank & 1U) != 0 ? kMainStemSlot : kPrefixStemSlot, caseIndex);
            if (const auto distance = word.Distance(form)) {
                near.push_back({*distance, rank});
            }
        }
    }
    return near;
}

// A scope of fewer objects than a list's read of the dictionary costs in scans of records is
// scanned: a record's scan costs about as much as reading this many forms' bits in the list.
constexpr std::size_t kListReadsPerScan = 8;

} // namespace

std::optional<std::size_t> SuggestionReach(std::string_view typed) noexcept {
    if (typed.empty() || typed.size() > kLongestSuggestedFor) {
        return std::nullopt;
    }
    return typed.size() <= kShortWord ? 1 : kFarthestReach;
}

std::optional<std::size_t> NearDistance(std::string_view a, std::string_view b, std::size_t limit) {
    const std::string foldedA = FoldedText(a);
    const std::string foldedB = FoldedText(b);
    std::vector<std::size_t> rows(3 * (foldedB.size() + 1));
    const std::span<std::size_t> all(rows);
    const std::size_t width = foldedB.size() + 1;
    return FoldedDistance(foldedA, foldedB, limit, all.subspan(0, width), all.subspan(width, width),
                          all.subspan(2 * width, width));
}

std::vector<TSuggestion> SuggestVerbForms(std::string_view typed, const std::vector<TNamedCommand>& commands) {
    const std::optional<std::size_t> reach = SuggestionReach(typed);
    if (!reach) {
        return {};
    }
    const std::string word = FoldedText(typed);
    // Ranks: the command in the high half, the verb form's position in the low half.
    constexpr unsigned kFormBits = 32;
    std::vector<TNearForm> near;
    for (std::size_t c = 0; c < commands.size(); ++c) {
        const std::vector<std::string>& verbs = commands[c].Command.Verbs;
        for (std::size_t v = 0; v < verbs.size(); ++v) {
            if (!Offerable(verbs[v].size(), verbs[v].find(' ') != std::string::npos)) {
                continue;
            }
            if (const auto distance = FormDistance(word, FoldedText(verbs[v]), *reach)) {
                near.push_back({*distance, (std::uint64_t{c} << kFormBits) | v});
            }
        }
    }
    return Ranked(near, [&](std::uint64_t rank) {
        const std::size_t command = rank >> kFormBits;
        const std::string& form = commands[command].Command.Verbs[rank & ((std::uint64_t{1} << kFormBits) - 1)];
        return std::tuple(std::string_view(form), FoldedText(form), command);
    });
}

TFormSuggester::TFormSuggester(std::size_t scansBeforeList) : scansBeforeList_(scansBeforeList) {}
TFormSuggester::~TFormSuggester() = default;

const TFormSuggester::TCaseForms& TFormSuggester::FormsOf(const TItemList& items, std::size_t caseIndex) const {
    if (const TCaseForms* forms = built_.at(caseIndex).load(std::memory_order_acquire)) {
        return *forms;
    }
    const std::lock_guard lock(building_);
    if (const TCaseForms* forms = built_.at(caseIndex).load(std::memory_order_relaxed)) {
        return *forms;
    }
    owned_.at(caseIndex) = BuildCaseForms(items, caseIndex);
    built_.at(caseIndex).store(owned_.at(caseIndex).get(), std::memory_order_release);
    return *owned_.at(caseIndex);
}

const TFormSuggester::TCaseForms* TFormSuggester::ListFor(const TItemList& items, std::size_t caseIndex,
                                                          std::size_t objects) const {
    if (const TCaseForms* forms = built_.at(caseIndex).load(std::memory_order_acquire)) {
        return forms;
    }
    const std::size_t scanned = scanned_.at(caseIndex).fetch_add(objects, std::memory_order_relaxed);
    if (scanned < scansBeforeList_ * items.size()) {
        return nullptr;
    }
    return &FormsOf(items, caseIndex);
}

std::vector<TSuggestion> TFormSuggester::Suggest(const TItemList& items, std::string_view typed, std::size_t caseIndex,
                                                 const TScope& scope) const {
    const std::optional<std::size_t> reach = SuggestionReach(typed);
    if (!reach || caseIndex >= kCaseCount || items.empty()) {
        return {};
    }
    const std::string word = FoldedText(typed);
    std::string key;
    if (scope.Whole()) {
        key.push_back(static_cast<char>(caseIndex));
        key.append(word);
        const std::lock_guard lock(remembering_);
        if (const auto found = remembered_.find(key); found != remembered_.end()) {
            return found->second;
        }
    }
    std::vector<TSuggestion> suggestions = Scan(items, word, *reach, caseIndex, scope);
    if (scope.Whole()) {
        const std::lock_guard lock(remembering_);
        if (remembered_.size() >= kRememberedWords) {
            remembered_.clear(); // simpler than knowing which was used last, and as good for repeats
        }
        remembered_.emplace(std::move(key), suggestions);
    }
    return suggestions;
}

std::vector<TSuggestion> TFormSuggester::Scan(const TItemList& items, const std::string& word, std::size_t reach,
                                              std::size_t caseIndex, const TScope& scope) const {
    const TNearWord nearWord(word, reach);
    const std::size_t objects = scope.Whole() ? items.size() : scope.Objects().size();
    const bool fewInScope = objects * kListReadsPerScan < items.size();
    const TCaseForms* list = fewInScope ? nullptr : ListFor(items, caseIndex, objects);
    std::vector<TNearForm> near = list != nullptr ? ReadList(*list, items, nearWord, caseIndex, scope)
                                  : scope.Whole() ? ScanDictionary(items, nearWord, caseIndex)
                                                  : ScanScope(items, nearWord, caseIndex, scope);
    return Ranked(near, [&](std::uint64_t rank) {
        const std::size_t object = rank >> 1U;
        const TFormParts form =
            FormOf(items.Record(object).data(), (rank & 1U) != 0 ? kMainStemSlot : kPrefixStemSlot, caseIndex);
        std::string text(form.Stem);
        text.append(form.Ending);
        std::string folded = FoldedText(text);
        return std::tuple(std::move(text), std::move(folded), object);
    });
}

void TFormSuggester::Prepare(const TItemList& items, std::span<const std::size_t> caseIndexes) const {
    for (const std::size_t caseIndex : caseIndexes) {
        if (caseIndex < kCaseCount && !items.empty()) {
            static_cast<void>(FormsOf(items, caseIndex));
        }
    }
}

std::size_t TFormSuggester::MemoryBytes() const noexcept {
    std::size_t bytes = 0;
    for (const TCaseForms* forms :
         {built_[0].load(), built_[1].load(), built_[2].load(), built_[3].load(), built_[4].load(), built_[5].load()}) {
        bytes += forms != nullptr ? forms->MemoryBytes() : 0;
    }
    return bytes;
}

void SuggestFor(const TSetAnalysisResult& result, const std::vector<TNamedCommand>& commands, const TItemList& items,
                const TFormSuggester& forms, std::vector<TSuggestion>& suggestions, const TScope& scope) {
    suggestions.clear();
    if (!result.Failure) {
        return;
    }
    const TFailure& failure = *result.Failure;
    if (failure.Reason == TFailureReason::UnknownVerb) {
        suggestions = SuggestVerbForms(failure.Word, commands);
    } else if (failure.Reason == TFailureReason::Unknown && result.Command && failure.Template && failure.Element) {
        const TTemplate& failed = commands.at(*result.Command).Command.Templates.at(*failure.Template);
        const std::size_t caseIndex = CaseIndexOf(failed.Elements.at(*failure.Element).Param);
        suggestions = forms.Suggest(items, failure.Word, caseIndex, scope);
    }
}

} // namespace veltron
