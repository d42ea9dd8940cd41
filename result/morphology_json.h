// The objects that `forms --json` and `verbs --json` print, one per text, and the reasons a text
// is refused: veltron-cli and the web package give the same.
#pragma once

#include "core/model.h"
#include "morphology/case_forms.h"
#include "morphology/verb_forms.h"

#include <string>
#include <string_view>
#include <vector>

namespace veltron {

// A reading of a nominative as it is shown: the object and what it is.
struct TShownReading {
    TItem Item;
    morphology::TGender Gender = morphology::TGender::Masculine;
    bool Animate = false;
    bool Guessed = false;
    bool Locative = false; // the second locative in the ПП slot
};

// Every reading of a result that was not refused, in order: each candidate, then its second
// locative; an object already listed is not listed again.
std::vector<TShownReading> Readings(const morphology::TFormsResult& result);

// "m", "f", "n" or "pl".
std::string GenderName(morphology::TGender gender);

// The JSON object of a nominative's forms (the text as typed, UTF-8), without the line end.
std::string FormsJson(std::string_view utf8Text, const morphology::TFormsResult& result);
// Why the text was refused (result.Refusal set), in veltron-cli's words.
std::string FormsRefusalText(const morphology::TFormsResult& result, std::string_view utf8Text);

// The JSON object of a verb's command forms, without the line end.
std::string VerbsJson(const morphology::TVerbResult& result);
// Why an infinitive was refused, in veltron-cli's words.
std::string VerbRefusalText(morphology::TVerbRefusal refusal);

} // namespace veltron
