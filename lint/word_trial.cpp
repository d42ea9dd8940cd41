#include "lint/word_trial.h"

#include "core/codepage.h"

#include <algorithm>

namespace veltron {
namespace {

// The case index of a case code, compared without regard to letter case, as the analysis finds it;
// kCaseCount when unknown.
std::size_t CaseIndexOf(std::string_view code) {
    const auto& codes = CaseCodes();
    for (std::size_t k = 0; k < kCaseCount; ++k) {
        if (EqualsIgnoreCase(codes[k], code)) {
            return k;
        }
    }
    return kCaseCount;
}

} // namespace

TWordAnalysis::TWordAnalysis(const TItemList& items) : items_(items) {
    Number({}, false);
}

std::size_t TWordAnalysis::AddCommand(const TCommand& command) {
    commands_.push_back(&command);
    std::vector<std::vector<TElementKeys>>& templates = keys_.emplace_back();
    templates.reserve(command.Templates.size());
    for (const TTemplate& tmpl : command.Templates) {
        std::vector<TElementKeys>& keys = templates.emplace_back(tmpl.Elements.size());
        for (std::size_t j = 0; j < tmpl.Elements.size(); ++j) {
            const TElement& element = tmpl.Elements[j];
            if (element.Code == kObjectElement) {
                keys[j].CaseIndex = CaseIndexOf(element.Param);
            } else if (element.Code == kConstantElement) {
                keys[j].Constant = Number(element.Param, false);
            }
        }
    }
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
    const std::string_view kept = keep ? std::string_view(owned_.emplace_back(text)) : text;
    if (!folded.empty()) {
        key = owned_.emplace_back(std::move(folded));
    } else {
        key = kept;
    }
    const std::size_t number = texts_.size();
    texts_.push_back(kept);
    found_.resize(found_.size() + 2 * kCaseCount, kNotLookedUp);
    numbers_.emplace(key, number);
    return number;
}

std::ptrdiff_t TWordAnalysis::Find(std::size_t word, std::size_t caseIndex, bool prefix) {
    if (caseIndex >= kCaseCount) {
        return -1; // an unknown case code: no form is ever found
    }
    std::ptrdiff_t& found = found_[(word * 2 + (prefix ? 0 : 1)) * kCaseCount + caseIndex];
    if (found == kNotLookedUp) {
        found = prefix ? items_.FindPrefix(texts_[word], caseIndex) : items_.FindMainWord(texts_[word], caseIndex);
    }
    return found;
}

// The steps of the analysis from its templates on, with the rest of the phrase as a position in
// the words: a word cut from an empty rest is the empty word, number 0.
TWordTrial TWordAnalysis::Run(std::span<const std::size_t> words, std::size_t first, std::size_t count,
                              std::size_t command) {
    TWordTrial trial;
    for (std::size_t t = first; t < first + count; ++t) {
        const std::vector<TElement>& elements = commands_[command]->Templates[t].Elements;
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
            std::size_t word = cut();
            const std::ptrdiff_t prefix = Find(word, keys.CaseIndex, true);
            if (prefix != -1) {
                word = cut();
            }
            const std::ptrdiff_t main = Find(word, keys.CaseIndex, false);
            if (main == -1 || (prefix != -1 && prefix != main)) {
                trial.Outcome = main == -1 ? TOutcome::UnknownWord : TOutcome::InvalidCombination;
                trial.EndedTemplate = t - first;
                trial.EndedElement = j;
                return trial;
            }
            objects.push_back(static_cast<std::size_t>(main));
        }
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
