// Near forms offered for a word that the analysis did not find: the verb forms near an unknown verb,
// and the dictionary forms near an unknown word in the case that its element names.
//
// Two words are near when their optimal-string-alignment distance (insertions, deletions,
// substitutions and swaps of two adjacent letters, each counting 1, no letter edited twice) is at
// most the reach of the typed word: 1 for a word of up to 5 letters, 2 from 6 letters on. Letters
// are compared lower-cased, ё and е as one letter. The nearest come first, equally near ones in the
// order in which their forms first appear.
#pragma once

#include "core/command_set.h"
#include "core/model.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace veltron {

// At most this many forms are offered for one word.
inline constexpr std::size_t kMaxSuggestions = 5;
// No form is offered for a longer word: it is no word a player typed by mistake.
inline constexpr std::size_t kLongestSuggestedFor = 40;

struct TSuggestion {
    // The form as stored, lower-cased (Windows-1251). Forms equal as compared (ё = е) are offered
    // once, written as the first of them.
    std::string Text;
    // For a verb form, the commands whose verb forms hold it; for a dictionary form, the objects whose
    // qualifying or main form in that case is it. In ascending order, each once.
    std::vector<std::size_t> Holders;

    friend bool operator==(const TSuggestion&, const TSuggestion&) = default;
};

// How far a form may be from the typed word to be offered: none for an empty word or one of over 40
// letters.
[[nodiscard]] std::optional<std::size_t> SuggestionReach(std::string_view typed) noexcept;

// The distance of two words as defined above, if it is at most limit; otherwise none.
[[nodiscard]] std::optional<std::size_t> NearDistance(std::string_view a, std::string_view b, std::size_t limit);

// The verb forms near a typed verb, among every command's verb forms: equally near ones in command
// order, then in the order of the command's verb forms. Forms that are empty or hold a space are
// never offered: no phrase's verb can be one.
[[nodiscard]] std::vector<TSuggestion> SuggestVerbForms(std::string_view typed,
                                                        const std::vector<TNamedCommand>& commands);

// The dictionary forms near a typed word, among every object's qualifying and main forms in one
// case: equally near ones in object order, an object's qualifying form before its main form. Forms
// that are empty or hold a space are never offered.
//
// A word is looked up by a scan of the objects' records, which takes no memory, until the scans of
// a case have cost about as much as a list of its forms by length; then that list is built and kept
// (about 8 bytes a form), and the look-ups read only the forms of about the word's length. The
// forms offered for the last few hundred words looked up in the whole dictionary are kept too,
// since players make the same slips again. Any number of threads may suggest at once; the
// dictionary must not change while the suggester is used with it, and a suggester serves one
// dictionary only.
class TFormSuggester {
public:
    // Scans of a whole dictionary that a case's list costs about as much as (in objects passed).
    static constexpr std::size_t kScansPerList = 8;

    // scansBeforeList: the whole dictionaries' worth of scans in a case after which its list is
    // built; 0 builds it for the first word.
    explicit TFormSuggester(std::size_t scansBeforeList = kScansPerList);
    ~TFormSuggester();
    TFormSuggester(const TFormSuggester&) = delete;
    TFormSuggester& operator=(const TFormSuggester&) = delete;
    TFormSuggester(TFormSuggester&&) = delete;
    TFormSuggester& operator=(TFormSuggester&&) = delete;

    // Among the forms of the scope's objects only. Nothing for a case index outside 0..5. Throws
    // std::bad_alloc when the list cannot be built (a later call tries again).
    [[nodiscard]] std::vector<TSuggestion> Suggest(const TItemList& items, std::string_view typed,
                                                   std::size_t caseIndex, const TScope& scope = TScope()) const;
    // Builds now the lists of the given cases (indexes outside 0..5 are passed over), which Suggest
    // otherwise builds once its scans have cost as much. Throws std::bad_alloc.
    void Prepare(const TItemList& items, std::span<const std::size_t> caseIndexes) const;
    // Bytes held by the lists built so far; for measurements.
    [[nodiscard]] std::size_t MemoryBytes() const noexcept;

    struct TCaseForms; // the forms of one case by length

private:
    const TCaseForms& FormsOf(const TItemList& items, std::size_t caseIndex) const;
    // The case's list when it is built or due to be; none while a scan of `objects` objects is
    // still worth it, counted as done.
    const TCaseForms* ListFor(const TItemList& items, std::size_t caseIndex, std::size_t objects) const;
    [[nodiscard]] std::vector<TSuggestion> Scan(const TItemList& items, const std::string& word, std::size_t reach,
                                                std::size_t caseIndex, const TScope& scope) const;

    mutable std::mutex building_;
    mutable std::mutex remembering_;
    // Keyed by the case index's byte and the word's letters as compared.
    mutable std::unordered_map<std::string, std::vector<TSuggestion>> remembered_;
    std::size_t scansBeforeList_;
    mutable std::array<std::atomic<std::size_t>, kCaseCount> scanned_{}; // objects passed by scans
    mutable std::array<std::atomic<const TCaseForms*>, kCaseCount> built_{};
    mutable std::array<std::unique_ptr<const TCaseForms>, kCaseCount> owned_;
};

// The near forms offered for an analysis of a command set that failed on a word not found, into
// suggestions (replaced): for an unknown verb the verb forms near it; for a word that no object
// has, the forms of the scope's objects near it in the case of the element that failed; for any
// other failure, and a recognised phrase, none.
void SuggestFor(const TSetAnalysisResult& result, const std::vector<TNamedCommand>& commands, const TItemList& items,
                const TFormSuggester& forms, std::vector<TSuggestion>& suggestions, const TScope& scope = TScope());

} // namespace veltron
