/*
 * Makes dictionary objects from typed nominatives and prints their six case forms, as readable
 * lines or JSON. AddFormsCommand binds the command line to a shared options object and returns the
 * callback that starts RunForms. There one TFormsRunner takes each text in turn: it converts it to
 * Windows-1251, asks the morphology for forms, prints them and keeps the first reading. Refusals
 * and guesses are remembered as flags, so one bad text does not stop the others. The kept objects
 * are saved after the last text, and the flags then decide the exit status.
 */
#include "cli/forms_command.h"

#include "cli/text_runs.h"
#include "core/codepage.h"
#include "jsonio/utf8_text.h"
#include "morphology/case_forms.h"
#include "result/morphology_json.h"
#include "storage/dictionary_file.h"
#include "storage/storage_error.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <ostream>

namespace veltron::cli {
namespace {

using morphology::TFormsCandidate;
using morphology::TFormsOptions;
using morphology::TFormsRefusal;
using morphology::TFormsResult;
using morphology::TGender;

// Shares its number with kExitNotRecognised of check; in this command 1 means that forms were
// guessed.
constexpr int kExitGuessed = 1;

// The text ends in mid-sentence because AddFormsCommand appends the length limit and the closing
// words. The exit statuses it lists must stay in step with TFormsRunner::ExitStatus.
constexpr const char* kFormsFooter =
    "Each TEXT names one object in the nominative: a noun (сундук, диван-кровать), an adjective used\n"
    "as a noun (больной), an adjective or participle and a noun (старый сундук, запертая дверь), or a\n"
    "noun and a second word: a noun (змей горыныч), a postposed adjective (кощей бессмертный) or a\n"
    "genitive that stays (мешок золота); of two words the first fills the prefix. Without TEXT\n"
    "arguments, each line of standard input is one (blank lines are passed over). The forms come from\n"
    "OpenCorpora's dictionary (CC BY-SA 3.0); a word it lacks is guessed by analogy with the\n"
    "dictionary's words of the same ending. The adjective agrees with the noun's gender and animacy,\n"
    "and its gender as typed decides a noun of common gender (старый судья); plural-only nouns\n"
    "(ножницы) and plurals (пчёлы) take the plural, indeclinable ones (пальто) six equal forms. Both\n"
    "halves of a hyphenated noun decline. ПП is the ordinary prepositional (о шкафе); the second\n"
    "locative (в шкафу) comes as an alternative. ё is written where the dictionary has it (--keep-yo,\n"
    "the default); --no-yo writes е instead.\n"
    "\n"
    "--gender and --animate/--inanimate choose among the dictionary's entries of a word (лев the\n"
    "animal or the currency). When no entry fits, each changes only what it names: animacy the\n"
    "accusative (ВП as РП for animate, as ИП for inanimate, where the language makes it so), gender\n"
    "the adjective's agreement; the noun keeps its own forms. A guess keeps to them.\n"
    "\n"
    "Text output: a line per text, \"TEXT: the six forms (gender, animacy[, locative][, guessed])\",\n"
    "then the alternatives after \"or:\", each with its labels.\n"
    "--json: one JSON object per text and line:\n"
    "  {\"text\": \"старый сундук\", \"object\": {\"prefix\": [\"стар\", \"ый\", \"ого\", \"ому\", \"ый\", \"ым\", "
    "\"ом\"],\n"
    "   \"main\": [\"сундук\", \"\", \"а\", \"у\", \"\", \"ом\", \"е\"]}, \"gender\": \"m\", \"number\": "
    "\"singular\",\n"
    "   \"animate\": false, \"locative\": false, \"guessed\": false, \"alternatives\": [...]}\n"
    "object is a dictionary object as export writes it (stem and six endings, in case order ИП РП ДП\n"
    "ВП ТП ПП); each alternative is an object of the same shape with its own labels: first the object\n"
    "with the second locative, when the dictionary has one, then the other entries of the word, most\n"
    "frequent first. gender is m, f, n or pl (named in the plural); number singular or plural;\n"
    "locative true where ПП holds the second locative.\n"
    "\n"
    "-o FILE also writes the objects made (the first reading of each text) as a dictionary file, as\n"
    "the window's save does: the extension is replaced by .dic, and the file is replaced only once\n"
    "the new one is complete. Nothing is written when no object was made.\n"
    "\n"
    "Credit: the forms come from a table adapted from OpenCorpora's dictionary (opencorpora.org),\n"
    "which is under CC BY-SA 3.0. A game that ships a dictionary made with forms should credit it,\n"
    "for example \"Word forms: OpenCorpora (opencorpora.org), CC BY-SA 3.0\", and offer that\n"
    "dictionary file under CC BY-SA 3.0; the game's own code and other files keep their licences.\n"
    "\n"
    "Exit status: 0 when every text was found in the dictionary, 1 when the forms of some were\n"
    "guessed, 2 on a usage error, a file that cannot be written, or a text that was refused (named on\n"
    "standard error; the others are still made): characters outside Windows-1251, no word, three\n"
    "words or more, a first word that is neither an adjective nor a noun, no noun, an adjective of\n"
    "another gender than its noun (старое дверь), a form that is not the nominative (книгу: its\n"
    "nominative is named), something that is not a Russian word, or a text longer than ";

// Filled by the command-line parser, which keeps references to the fields, so the object has to
// stay at one address until parsing is done.
struct TFormsCliOptions {
    bool Json = false;
    std::string Gender;
    bool Animate = false;
    bool Inanimate = false;
    bool KeepYo = false; // accepted for older scripts: ё is kept anyway
    bool NoYo = false;
    std::string OutputPath;
    // Set from the number of times the option was given, not from the path, so Save need not judge
    // the path's content.
    bool HasOutput = false;
    std::vector<std::string> Texts;
};

TFormsOptions MorphologyOptions(const TFormsCliOptions& options) {
    TFormsOptions forms;
    // The parser admits just these four values; without --gender the string is empty and the
    // default of TFormsOptions stands.
    if (options.Gender == "m") {
        forms.Gender = TGender::Masculine;
    } else if (options.Gender == "f") {
        forms.Gender = TGender::Feminine;
    } else if (options.Gender == "n") {
        forms.Gender = TGender::Neuter;
    } else if (options.Gender == "pl") {
        forms.Gender = TGender::Plural;
    }
    // Three states come from two flags: --animate sets true, --inanimate sets false, and with
    // neither the field keeps its default, leaving the choice to the dictionary. The flags exclude
    // each other, so copying Animate is enough.
    if (options.Animate || options.Inanimate) {
        forms.Animate = options.Animate;
    }
    // Only --no-yo counts here, since keeping ё is the default that --keep-yo merely confirms.
    forms.KeepYo = !options.NoYo;
    return forms;
}

// "старый сундук, старого сундука, ...": the six forms of the object.
std::string ReadableForms(const TItem& item) {
    // Each stem slot is followed by its endings in case order, so case k is at stem slot + 1 + k.
    // For старый сундук and k = 1 this joins стар + ого, a space, and сундук + а into "старого
    // сундука".
    std::string text;
    for (std::size_t k = 0; k < kCaseCount; ++k) {
        std::string form = item[kPrefixStemSlot] + item[kPrefixStemSlot + 1 + k];
        // An object without a prefix has an empty first part, and the space is left out so that
        // the form does not begin with one.
        if (!form.empty()) {
            form += ' ';
        }
        form += item[kMainStemSlot];
        form += item[kMainStemSlot + 1 + k];
        text += k == 0 ? "" : ", ";
        // The slots hold Windows-1251, so each form is joined in that encoding and converted just
        // before it goes into the UTF-8 line.
        text += Cp1251ToUtf8(form);
    }
    return text;
}

// "(m, animate, locative, guessed)"
std::string ReadableLabels(const TShownReading& reading) {
    return " (" + GenderName(reading.Gender) + ", " + (reading.Animate ? "animate" : "inanimate") +
           (reading.Locative ? ", locative" : "") + (reading.Guessed ? ", guessed" : "") + ")";
}

// Needs a result without a refusal: the first reading is taken without testing for an empty list,
// and Make returns before this call when there is a refusal. Both styles write exactly one line
// per text, ended here.
void PrintResult(std::string_view utf8Text, const TFormsResult& result, bool json, std::ostream& out) {
    if (json) {
        out << FormsJson(utf8Text, result) << '\n';
        return;
    }
    const std::vector<TShownReading> readings = Readings(result);
    const TShownReading& first = readings.front();
    out << utf8Text << ": " << ReadableForms(first.Item) << ReadableLabels(first);
    // The first reading is the one that Save stores; the others are shown as alternatives and go
    // no further than this line.
    for (std::size_t i = 1; i < readings.size(); ++i) {
        out << "; or: " << ReadableForms(readings[i].Item) << ReadableLabels(readings[i]);
    }
    out << '\n';
}

// Carries the state of one run: the objects made so far and whether a text was guessed or refused.
// It keeps references to the options and streams, which must outlive it, whereas the morphology
// options are worked out once in the constructor and used for every text. Call Make for each text,
// then Save, then ExitStatus.
class TFormsRunner {
public:
    TFormsRunner(const TFormsCliOptions& options, const TStreams& streams)
        : options_(options), forms_(MorphologyOptions(options)), streams_(streams) {}

    // label names the text in a message: "text 2", "line 7".
    void Make(std::string_view utf8Text, const std::string& label) {
        // The morphology works on Windows-1251, so a text that does not fit the code page is
        // refused before any word is looked up. The UTF-8 original is still needed for messages
        // and output.
        const TConvertedText text = ConvertUtf8ToCp1251(utf8Text);
        if (!text.Bytes) {
            Refuse(utf8Text, label, text.Problem);
            return;
        }
        const TFormsResult result = morphology::FormsFromNominative(*text.Bytes, forms_);
        if (result.Refusal) {
            Refuse(utf8Text, label, FormsRefusalText(result, utf8Text));
            return;
        }
        // The flag stays set once raised, and looks at the first candidate alone: an alternative
        // that was guessed does not change the exit status. A refused text has returned by now, so
        // a candidate can be read.
        anyGuessed_ = anyGuessed_ || result.Candidates.front().Guessed;
        PrintResult(utf8Text, result, options_.Json, streams_.Out);
        items_.Add(result.Candidates.front().Item);
    }

    // Each line of the stream is a text; a line over the limit is named and passed over.
    // Writes the dictionary file when one was asked for; false when it could not be written.
    bool Save() {
        // Without -o there is nothing to do, which counts as success.
        if (!options_.HasOutput) {
            return true;
        }
        // An existing file is not replaced by an empty dictionary. The result is still true
        // because no write failed; ExitStatus then gives 2 if texts were refused and 0 if there
        // was no text at all.
        if (items_.empty()) {
            streams_.Err << "veltron-cli: no object was made; " << options_.OutputPath << " was not written\n";
            return true;
        }
        try {
            // Objects from good texts are saved even when others were refused, so a complete file
            // can go together with exit status 2.
            SaveDictionaryFile(items_, options_.OutputPath);
        } catch (const TStorageError& error) {
            streams_.Err << "veltron-cli: " << error.what() << '\n';
            return false;
        }
        return true;
    }

    // A line of the input that is refused before it is read as a text.
    void RefuseLine(const std::string& what) {
        // The caller's words already name the line, so no text is quoted. The line still counts as
        // refused and makes the exit status 2.
        streams_.Err << "veltron-cli: " << what << "; refused\n";
        anyRefused_ = true;
    }

    // A refusal outweighs a guess: one refused and one guessed text give 2, not 1.
    [[nodiscard]] int ExitStatus() const { return anyRefused_ ? kExitFailure : (anyGuessed_ ? kExitGuessed : kExitOk); }

private:
    void Refuse(std::string_view utf8Text, const std::string& label, const std::string& why) {
        // The text is cut before it is escaped, so the limit and the byte count refer to what was
        // typed. Escaped first, one broken byte would count as the four characters of its \xNN
        // form.
        streams_.Err << "veltron-cli: " << label << " (\"" << PrintableUtf8(CutForMessage(utf8Text)) << "\"): " << why
                     << "; refused\n";
        anyRefused_ = true;
    }

    const TFormsCliOptions& options_;
    TFormsOptions forms_;
    const TStreams& streams_;
    TItemList items_;
    bool anyGuessed_ = false;
    bool anyRefused_ = false;
};

int RunForms(const TFormsCliOptions& options, const TStreams& streams) {
    TFormsRunner runner(options, streams);
    // When this returns false the run ends without saving, so the dictionary file is not made from
    // part of the input.
    if (!MakeEveryText(runner, options.Texts, streams)) {
        return kExitFailure;
    }
    // The status of the texts is used only if the save succeeded; a failed save gives kExitFailure
    // even when every form was found in the dictionary.
    return runner.Save() ? runner.ExitStatus() : kExitFailure;
}

} // namespace

TSubcommand AddFormsCommand(CLI::App& app) {
    // Shared with the returned callback, which runs after this function has ended; a local object
    // would leave the parser's bindings dangling.
    auto options = std::make_shared<TFormsCliOptions>();
    CLI::App* forms =
        app.add_subcommand("forms", "Make dictionary objects from nominatives: the stems and case endings");
    forms->add_flag("--json", options->Json, "one JSON object per text instead of a readable line");
    forms->add_option("--gender", options->Gender, "the noun's gender: m, f, n, or pl for plural only")
        ->check(CLI::IsMember({"m", "f", "n", "pl"}))
        ->type_name("m|f|n|pl");
    CLI::Option* animate = forms->add_flag("--animate", options->Animate, "the noun names a living being");
    CLI::Option* inanimate = forms->add_flag("--inanimate", options->Inanimate, "the noun names a thing");
    // The parser refuses both flags together as a usage error, so later code need not settle a
    // contradiction.
    animate->excludes(inanimate);
    CLI::Option* keepYo =
        forms->add_flag("--keep-yo", options->KeepYo, "write ё where the dictionary has it (the default)");
    forms->add_flag("--no-yo", options->NoYo, "write е for every ё")->excludes(keepYo);
    forms->add_option("-o,--output", options->OutputPath, "also write the objects as a dictionary file (.dic)")
        ->type_name("FILE");
    forms->add_option("TEXT", options->Texts, "nominatives; none: the lines of standard input")->type_name("");
    // The limit is taken from the morphology's constant, so the help follows when that changes.
    forms->footer(kFormsFooter + std::to_string(morphology::kLongestFormsText) + " characters.");
    return {forms, [forms, options](const TStreams& streams) {
                // The count is known only after parsing, so it is read when the command runs. The
                // forms pointer belongs to app, which must still exist then.
                options->HasOutput = forms->count("--output") > 0;
                return RunForms(*options, streams);
            }};
}

} // namespace veltron::cli
