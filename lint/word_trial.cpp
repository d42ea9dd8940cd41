/*
 * Analyses many phrases against command templates with words replaced by small numbers, so that
 * comparing two words is comparing two integers. Adding a command numbers its constants and
 * resolves its case codes; callers number their phrase words through the same table and hand the
 * numbers to Run. Run walks the templates in order and leaves object elements to MatchObject,
 * which asks the dictionary through caches filled on first use. Those caches are shared by all
 * commands and never cleared, so the dictionary must not change, and a command must be added
 * before Run names it.
 */
#include "lint/word_trial.h"

#include "core/codepage.h"

#include <algorithm>

namespace veltron {

TWordAnalysis::TWordAnalysis(const TItemList& items) : items_(items) {
    // The empty text must be numbered first: the cut helpers return 0 for "no word left", and
    // MatchObject tests against 0 for the same purpose.
    Number({}, false);
}

std::size_t TWordAnalysis::AddCommand(const TCommand& command) {
    // commands_, keys_ and constants_ grow by one entry together, so the returned number indexes
    // all three.
    commands_.push_back(&command);
    std::vector<std::vector<TElementKeys>>& templates = keys_.emplace_back();
    std::vector<std::size_t>& constants = constants_.emplace_back();
    templates.reserve(command.Templates.size());
    for (const TTemplate& tmpl : command.Templates) {
        std::vector<TElementKeys>& keys = templates.emplace_back(tmpl.Elements.size());
        for (std::size_t j = 0; j < tmpl.Elements.size(); ++j) {
            const TElement& element = tmpl.Elements[j];
            if (element.Code == kObjectElement) {
                keys[j].CaseIndex = CaseIndexOf(element.Param);
            } else if (element.Code == kConstantElement) {
                // The constant's text is not copied: the views in texts_ and numbers_ may point
                // into the command's own string, which must therefore outlive this object.
                keys[j].Constant = Number(element.Param, false);
                constants.push_back(keys[j].Constant);
            }
        }
    }
    // IsConstant searches this list by bisection, which needs it sorted; repeated constants do no
    // harm.
    std::ranges::sort(constants);
    return commands_.size() - 1;
}

std::size_t TWordAnalysis::Word(std::string_view text) {
    return Number(text, true);
}

// Words are numbered as the analysis compares them: ё counts as е, so a text with ё is keyed by
// a copy with е.
std::size_t TWordAnalysis::Number(std::string_view text, bool keep) {
    std::string_view key = text;
    std::string folded;
    if (text.find_first_of(std::string_view("\xB8\xA8")) != std::string_view::npos) {
        folded.assign(text);
        std::ranges::transform(folded, folded.begin(), FoldYo);
        key = folded;
    }
    if (const auto known = numbers_.find(key); known != numbers_.end()) {
        return known->second;
    }
    // A deque leaves its elements in place as it grows, so the views into owned_ stay valid, even
    // when the folded copy is added just after the text itself.
    const std::string_view kept = keep ? std::string_view(owned_.emplace_back(text)) : text;
    if (!folded.empty()) {
        key = owned_.emplace_back(std::move(folded));
    } else {
        key = kept;
    }
    const std::size_t number = texts_.size();
    // The first spelling seen is the one kept: if ёлка is numbered first, елка later gets the same
    // number and Text returns ёлка for both.
    texts_.push_back(kept);
    found_.resize(found_.size() + 2 * kCaseCount, kNotLookedUp);
    formCases_.emplace_back();
    numbers_.emplace(key, number);
    return number;
}

std::ptrdiff_t TWordAnalysis::Find(std::size_t word, std::size_t caseIndex, bool prefix) {
    if (caseIndex >= kCaseCount) {
        return -1; // an unknown case code: no form is ever found
    }
    // Each word owns two rows of kCaseCount slots, prefix look-ups before main ones. With six
    // cases, the main look-up of word 3 in case 2 is at (3 * 2 + 1) * 6 + 2 = 44.
    std::ptrdiff_t& found = found_[(word * 2 + (prefix ? 0 : 1)) * kCaseCount + caseIndex];
    // The mark differs from -1, so a look-up that found nothing is remembered too and not
    // repeated.
    if (found == kNotLookedUp) {
        found = prefix ? items_.FindPrefix(texts_[word], caseIndex) : items_.FindMainWord(texts_[word], caseIndex);
    }
    return found;
}

std::ptrdiff_t TWordAnalysis::FindPair(std::size_t prefixWord, std::size_t mainWord, std::size_t caseIndex) {
    const auto key = std::make_tuple(prefixWord, mainWord, caseIndex);
    if (const auto known = pairs_.find(key); known != pairs_.end()) {
        return known->second;
    }
    std::ptrdiff_t pair = -1;
    const std::string_view main = texts_[mainWord];
    // Walks the objects that share the main form until one also has the qualifying form. The walk
    // can be long when many objects share a main word, so its result is cached, a failure
    // included.
    for (std::ptrdiff_t object = Find(mainWord, caseIndex, false); object != -1;
         object = items_.NextWithForm(kMainStemSlot, main, caseIndex, static_cast<std::size_t>(object))) {
        if (items_.HasForm(static_cast<std::size_t>(object), kPrefixStemSlot, texts_[prefixWord], caseIndex)) {
            pair = object;
            break;
        }
    }
    pairs_.emplace(key, pair);
    return pair;
}

bool TWordAnalysis::IsFormOutside(std::size_t word, std::size_t caseIndex) {
    std::optional<unsigned>& cases = formCases_[word];
    if (!cases) {
        cases = items_.CasesWithForm(texts_[word], (1U << kCaseCount) - 1);
    }
    // Clears the bit of the case asked about. A word with forms in cases 0 and 2 has mask 5: for
    // case 0, bit 2 remains and the answer is true; a mask of 1 would give false.
    const unsigned others = caseIndex < kCaseCount ? ~(1U << caseIndex) : ~0U;
    return (*cases & others) != 0;
}

bool TWordAnalysis::IsConstant(std::size_t word, std::size_t command) const {
    return std::ranges::binary_search(constants_[command], word);
}

// An object element, as the analysis takes it: a qualifying word and the main word that some
// object has together; else a qualifying word that is a main form of its own, before a word that
// goes back; else the first objects of each word. A main word that objects have only in other
// cases fails the template.
TWordAnalysis::TElementEnd TWordAnalysis::MatchObject(std::span<const std::size_t> words, std::size_t& pos,
                                                      std::size_t caseIndex, std::size_t command, TWordTrial& trial,
                                                      std::size_t& object) {
    auto cut = [&pos, words]() { return pos < words.size() ? words[pos++] : std::size_t{0}; };
    std::size_t word = cut();
    const std::ptrdiff_t prefix = Find(word, caseIndex, true);
    std::ptrdiff_t main = -1;
    if (prefix != -1) {
        const std::size_t prefixWord = word;
        const std::size_t afterPrefix = pos;
        word = cut();
        // The pair is tried before the separate look-ups because the first object with each word
        // may differ although a later object has both.
        if (const std::ptrdiff_t pair = prefixWord != 0 && word != 0 ? FindPair(prefixWord, word, caseIndex) : -1;
            pair != -1) {
            object = static_cast<std::size_t>(pair);
            return TElementEnd::Matched;
        }
        main = Find(word, caseIndex, false);
        if (main == -1 && prefixWord != 0) {
            const std::ptrdiff_t asMain = Find(prefixWord, caseIndex, false);
            if (asMain != -1 && (word == 0 || IsFormOutside(word, kCaseCount) || IsConstant(word, command))) {
                // Gives the second word back to the next element. If word 5 at position 0 is taken
                // alone and word 7 after it is a constant, pos returns from 2 to 1 and the next
                // element cuts 7.
                pos = afterPrefix;
                object = static_cast<std::size_t>(asMain);
                return TElementEnd::Matched;
            }
        }
    } else {
        main = Find(word, caseIndex, false);
    }
    // Without the range check, an unknown case code would make IsFormOutside look in every case,
    // and a known word would fail the template instead of ending the analysis.
    if (main == -1 && word != 0 && caseIndex < kCaseCount && IsFormOutside(word, caseIndex)) {
        return TElementEnd::TemplateFailed;
    }
    // Both words are known here but no object joins them: first objects 4 and 9, say, give an
    // invalid combination.
    if (main == -1 || (prefix != -1 && prefix != main)) {
        trial.Outcome = main == -1 ? TOutcome::UnknownWord : TOutcome::InvalidCombination;
        return TElementEnd::AnalysisEnded;
    }
    object = static_cast<std::size_t>(main);
    return TElementEnd::Matched;
}

// The steps of the analysis from its templates on, with the rest of the phrase as a position in
// the words: a word cut from an empty rest is the empty word, number 0.
TWordTrial TWordAnalysis::Run(std::span<const std::size_t> words, std::size_t first, std::size_t count,
                              std::size_t command) {
    TWordTrial trial;
    for (std::size_t t = first; t < first + count; ++t) {
        const std::vector<TElement>& elements = commands_[command]->Templates[t].Elements;
        // Every template reads the phrase from its start, whatever the one before it consumed.
        std::size_t pos = 0;
        auto cut = [&pos, words]() { return pos < words.size() ? words[pos++] : std::size_t{0}; };
        std::vector<std::size_t> objects;
        bool failed = false;
        for (std::size_t j = 0; j < elements.size() && !failed; ++j) {
            const TElementKeys& keys = keys_[command][t][j];
            if (elements[j].Code == kConstantElement) {
                failed = cut() != keys.Constant;
                continue;
            }
            if (elements[j].Code != kObjectElement) {
                failed = true;
                continue;
            }
            std::size_t object = 0;
            switch (MatchObject(words, pos, keys.CaseIndex, command, trial, object)) {
            case TElementEnd::Matched:
                objects.push_back(object);
                break;
            case TElementEnd::TemplateFailed:
                failed = true;
                break;
            case TElementEnd::AnalysisEnded:
                // Returning here leaves the later templates untried, even one that would match.
                // Positions are relative to first: template 5 of a run from 3 is reported as 2.
                trial.EndedTemplate = t - first;
                trial.EndedElement = j;
                return trial;
            }
        }
        // All words must be consumed: a template whose elements fit but that stops at word 2 of 3
        // is passed over for the next.
        if (!failed && pos == words.size()) {
            trial.Outcome = TOutcome::Recognised;
            trial.MatchedTemplate = t - first;
            trial.Objects = std::move(objects);
            return trial;
        }
    }
    return trial;
}

} // namespace veltron
