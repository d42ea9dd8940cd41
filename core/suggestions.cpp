#include "core/suggestions.h"

#include "core/codepage.h"
#include "core/internal/record_scan.h"
#include "platform/parallel.h"

#include <algorithm>
#include <bit>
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

// A letter as the distance compares it.
char Folded(char c) noexcept {
    return FoldYo(LowerChar(c));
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

std::unique_ptr<const TFormSuggester::TCaseForms> BuildCaseForms(const TItemList& items, std::size_t caseIndex) {
    if (items.size() > std::numeric_limits<std::uint32_t>::max() / 2) {
        throw std::length_error("TFormSuggester: too many objects");
    }
    auto forms = std::make_unique<TFormSuggester::TCaseForms>();
    // Each part's forms are counted by length first; then each part fills its own places, after
    // those of the parts before it, so that every length's forms stay in rank order.
    const std::size_t parts = ThreadsForParts(items.size() / kObjectsPerPart + 1, kMaxListThreads);
    const auto partStart = [&](std::size_t part) { return items.size() * part / parts; };
    std::vector<TLengthCounts> counts(parts);
    RunParts(parts, [&](std::size_t part) {
        ForEachForm(items, caseIndex, partStart(part), partStart(part + 1),
                    [&](std::size_t, std::size_t, const TFormParts& form) {
                        const std::size_t length = form.Stem.size() + form.Ending.size();
                        if (Offerable(length, HasSpace(form))) {
                            ++counts[part].at(length);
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
        ForEachForm(items, caseIndex, partStart(part), partStart(part + 1),
                    [&](std::size_t object, std::size_t kind, const TFormParts& form) {
                        const std::size_t length = form.Stem.size() + form.Ending.size();
                        if (Offerable(length, HasSpace(form))) {
                            const std::size_t at = next[part].at(length)++;
                            forms->Bits[at] = LetterBits(form.Stem) | LetterBits(form.Ending);
                            forms->Ranks[at] = static_cast<std::uint32_t>(RankOf(object, kind));
                        }
                    });
    });
    return forms;
}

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

TFormSuggester::TFormSuggester() = default;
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
    const TCaseForms& forms = FormsOf(items, caseIndex);
    const std::uint32_t wordBits = LetterBits(word);
    std::array<char, kLongestForm> buffer{};
    std::vector<TNearForm> near;
    const std::size_t shortest = word.size() > reach ? word.size() - reach : 1;
    for (std::size_t length = shortest; length <= word.size() + reach; ++length) {
        const std::size_t apart = length > word.size() ? length - word.size() : word.size() - length;
        // Edits that change the length change at most one bit each.
        const auto mostBits = static_cast<int>(2 * reach - apart);
        for (std::size_t at = forms.LengthStart.at(length); at < forms.LengthStart.at(length + 1); ++at) {
            if (std::popcount(forms.Bits[at] ^ wordBits) > mostBits) {
                continue;
            }
            const std::uint32_t rank = forms.Ranks[at];
            if (!scope.Contains(rank >> 1U)) {
                continue;
            }
            const TFormParts form =
                FormOf(items.Record(rank >> 1U).data(), (rank & 1U) != 0 ? kMainStemSlot : kPrefixStemSlot, caseIndex);
            if (const auto distance = FormDistance(word, FoldedForm(form, buffer.data()), reach)) {
                near.push_back({*distance, rank});
            }
        }
    }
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
