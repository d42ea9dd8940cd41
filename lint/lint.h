// Vocabulary checks: the traps that the analysis's look-up rules set for an author, found by
// reasoning about the model instead of by trying phrases one at a time.
#pragma once

#include "core/command_set.h"
#include "core/model.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltron {

enum class TLintCode {
    NoVerbs,             // no verb form that a phrase could begin with
    DuplicateVerb,       // a verb form listed twice, without regard to letter case
    NeverMatches,        // a verb form, constant or dictionary form that no phrase word can equal
    UnknownElementCode,  // an element code other than object and constant
    UnknownCaseCode,     // an object element whose case code is none of the six
    CaseWithoutObjects,  // an object element whose case no object has a main form in
    UnreachableTemplate, // a template that its own phrases never reach
    ShadowedForm,        // a lone main form that an earlier object holds in the same case
    PrefixIsLoneName,    // an object's lone name (no qualifying word) that is another's prefix form in the case
    SameName,            // an object whose whole name in a case an earlier object has too
    VerbInTwoCommands,   // a verb form that an earlier command of the set holds too
};

enum class TLintSeverity {
    Error,   // something can never work
    Warning, // probably not what the author meant
};

// One trap. The numbers count from 0, as the windows show them; only those that apply are set.
// Texts are Windows-1251.
struct TLintFinding {
    TLintCode Code = TLintCode::NeverMatches;
    // The command's position in the set, for a finding about its verb forms or templates; none for
    // one about the dictionary. verb-in-two-commands: the earlier command that holds the verb form.
    std::optional<std::size_t> Command;
    std::optional<std::size_t> OtherCommand;
    std::optional<std::size_t> Verb;     // the verb form's position in the verb list
    std::optional<std::size_t> Template; // the template concerned
    std::optional<std::size_t> Element;  // its element
    std::optional<std::size_t> Object;   // the object concerned
    std::optional<std::size_t> Other;    // the second object: the one that takes the form first
    std::optional<std::string> Case;     // the case code as the element or the check names it
    std::optional<std::string> Word;     // the form, constant or verb form concerned
    // unreachable-template: the phrase tried and what took it: the earlier template that matched
    // it, or the template and element at which the analysis ended.
    std::optional<std::string> Phrase;
    std::optional<std::size_t> EarlierTemplate;
    std::optional<std::size_t> EarlierElement;
    std::string Message; // what will happen and how to mend it, in Russian

    friend bool operator==(const TLintFinding&, const TLintFinding&) = default;
};

TLintSeverity SeverityOf(TLintCode code) noexcept;
// The stable names: "shadowed-form", "error", ...
std::string_view LintCodeName(TLintCode code) noexcept;
std::string_view LintSeverityName(TLintSeverity severity) noexcept;

using TLintSink = std::function<void(const TLintFinding& finding)>;

// Every trap of the vocabulary, each handed to the sink as soon as it is found: first those of the
// verb forms; then those of the dictionary, case by case in case order, and in each case object by
// object (a main form that a later object's prefix form captures, at that later object); then
// those of the templates in order, each template's elements in order and then whether its phrases
// reach it. The dictionary is checked in the cases that the templates' object elements use, since
// only those are ever looked up. The forms are looked up through the dictionary's own tables
// (built here for those cases), so the checks are linear in the size of the dictionary; a
// template's tries cost its words and the elements of the templates before it, however long the
// words.
void LintVocabulary(const TCommand& command, const TItemList& items, const TLintSink& sink);
// The same, collected.
std::vector<TLintFinding> LintVocabulary(const TCommand& command, const TItemList& items);

// The same over a command set: each command's verb forms, then those that a command shares with an
// earlier one; the dictionary in the cases that any command's object elements use; then each
// command's templates, each tried as a command of its own. In a set of several commands, every
// message about a command begins with its name.
void LintCommandSet(const std::vector<TNamedCommand>& commands, const TItemList& items, const TLintSink& sink);
std::vector<TLintFinding> LintCommandSet(const std::vector<TNamedCommand>& commands, const TItemList& items);

// For a caller that shows how far a long check has come and may stop it: asked now and then (at
// least every few thousand objects and after every template) with the work done out of the whole,
// in one unit of no meaning of its own; false stops the check, which then hands no further finding
// to the sink.
using TLintProgress = std::function<bool(std::size_t done, std::size_t total)>;

// LintCommandSet, asking progress; false when it was stopped.
bool LintCommandSet(const std::vector<TNamedCommand>& commands, const TItemList& items, const TLintSink& sink,
                    const TLintProgress& progress);

} // namespace veltron
