// The analysis of phrases given as numbered words, for trying many phrases made of the same few
// words: what each phrase gives costs the number of its words and of the elements tried, however
// long the words are, since each word is looked up once per case and compared with a constant
// through its number.
#pragma once

#include "core/analysis.h"
#include "core/model.h"
#include "core/text_hash.h"

#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace veltron {

// What one phrase gives, as TryPhrase gives it, without the report.
struct TWordTrial {
    TOutcome Outcome = TOutcome::NotRecognised;
    std::optional<std::size_t> MatchedTemplate; // counted from the first template tried
    std::vector<std::size_t> Objects;           // of the matched template, in element order
    std::optional<std::size_t> EndedTemplate;   // where an unknown word or an invalid combination
    std::optional<std::size_t> EndedElement;    // ended the analysis

    friend bool operator==(const TWordTrial&, const TWordTrial&) = default;
};

class TWordAnalysis {
public:
    // Reads the dictionary and the templates of the commands added, all of which must stay
    // unchanged while the analysis is used.
    explicit TWordAnalysis(const TItemList& items);
    TWordAnalysis(const TCommand& command, const TItemList& items) : TWordAnalysis(items) { AddCommand(command); }
    // The command's number in Run, counted from 0.
    std::size_t AddCommand(const TCommand& command);

    // The number of a word, the same for the same text; the empty word is number 0.
    std::size_t Word(std::string_view text);
    [[nodiscard]] std::string_view Text(std::size_t word) const { return texts_[word]; }

    // The words after the verb of a phrase that begins with one of the command's verb forms and
    // that the analysis's formatting leaves as it is (single spaces between words that hold no
    // capital letter), against the templates first to first + count - 1 of a command in order.
    [[nodiscard]] TWordTrial Run(std::span<const std::size_t> words, std::size_t first, std::size_t count,
                                 std::size_t command = 0);

private:
    struct TElementKeys {
        std::size_t CaseIndex = kCaseCount; // an object element's; kCaseCount when the code is unknown
        std::size_t Constant = 0;           // a constant element's word number
    };

    std::size_t Number(std::string_view text, bool keep);

    [[nodiscard]] std::ptrdiff_t Find(std::size_t word, std::size_t caseIndex, bool prefix);
    // The first object whose qualifying and main forms in the case are the two words, or -1.
    [[nodiscard]] std::ptrdiff_t FindPair(std::size_t prefixWord, std::size_t mainWord, std::size_t caseIndex);
    // Whether some object has the word as a form of either kind in a case other than caseIndex
    // (kCaseCount: in any case).
    [[nodiscard]] bool IsFormOutside(std::size_t word, std::size_t caseIndex);
    [[nodiscard]] bool IsConstant(std::size_t word, std::size_t command) const;

    // What an object element takes from the words at pos on, as the analysis does it.
    enum class TElementEnd { Matched, TemplateFailed, AnalysisEnded };
    TElementEnd MatchObject(std::span<const std::size_t> words, std::size_t& pos, std::size_t caseIndex,
                            std::size_t command, TWordTrial& trial, std::size_t& object);

    const TItemList& items_;
    std::vector<const TCommand*> commands_;
    std::vector<std::vector<std::vector<TElementKeys>>> keys_; // per command, template and element
    std::deque<std::string> owned_;                            // the words given to Word, kept where they are
    std::vector<std::string_view> texts_;                      // by number: into owned_ or the command's constants
    std::unordered_map<std::string_view, std::size_t, TKeyedTextHash> numbers_;
    // Per word, per case, the prefix and main look-ups made so far; kNotLookedUp before.
    static constexpr std::ptrdiff_t kNotLookedUp = -2;
    std::vector<std::ptrdiff_t> found_;
    // Per word: the cases (bit k) in which it is a form of either kind, once looked at.
    std::vector<std::optional<unsigned>> formCases_;
    std::map<std::tuple<std::size_t, std::size_t, std::size_t>, std::ptrdiff_t> pairs_;
    std::vector<std::vector<std::size_t>> constants_; // per command, its constants' word numbers, sorted
};

} // namespace veltron
