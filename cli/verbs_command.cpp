#include "cli/verbs_command.h"

#include "cli/text_runs.h"
#include "core/codepage.h"
#include "jsonio/utf8_text.h"
#include "morphology/verb_forms.h"
#include "result/morphology_json.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <ostream>

namespace veltron::cli {
namespace {

using morphology::TVerbReading;
using morphology::TVerbResult;

constexpr int kExitGuessed = 1;

constexpr const char* kVerbsFooter =
    "Each INFINITIVE names a verb (взять, одеться). Without INFINITIVE arguments, each line of\n"
    "standard input is one (blank lines are passed over). The forms come from OpenCorpora's\n"
    "dictionary (CC BY-SA 3.0), plain forms only: colloquial, archaic, variant, distorted and\n"
    "abbreviated ones are left out; a verb used without a first person singular (победить) has\n"
    "none. A verb it lacks is guessed by analogy with the dictionary's verbs of the same ending.\n"
    "ё is written where the dictionary has it (--keep-yo, the default); --no-yo writes е instead.\n"
    "\n"
    "Text output: a line per verb, \"INFINITIVE: the forms (perfective|imperfective[, guessed])\", then\n"
    "each other verb of the same spelling after \"or:\" (разрезать: разрежь and разрезай).\n"
    "--json: one JSON object per verb and line:\n"
    "  {\"infinitive\": \"взять\", \"imperative\": \"возьми\", \"imperativePlural\": \"возьмите\",\n"
    "   \"first\": \"возьму\", \"inclusive\": \"возьмём\", \"forms\": [\"взять\", \"возьми\", ...],\n"
    "   \"perfective\": true, \"guessed\": false, \"alternatives\": [...]}\n"
    "first is the first person singular, inclusive the inclusive imperative; either is null where the\n"
    "verb has none. forms holds the distinct forms in that order: what goes into a verb list. Each\n"
    "alternative is an object of the same shape without alternatives.\n"
    "\n"
    "Credit: the forms come from a table adapted from OpenCorpora's dictionary (opencorpora.org),\n"
    "which is under CC BY-SA 3.0. A game that ships verb forms made with verbs should credit it,\n"
    "for example \"Word forms: OpenCorpora (opencorpora.org), CC BY-SA 3.0\", and offer the\n"
    "file that holds them under CC BY-SA 3.0; the game's own code and other files keep their licences.\n"
    "\n"
    "Exit status: 0 when every verb was found in the dictionary, 1 when the forms of some were guessed,\n"
    "2 on a usage error or a text that was refused (named on standard error; the others are still\n"
    "made): characters outside Windows-1251, no word, more than one word or something that is not a\n"
    "Russian word, or a word that does not end as an infinitive does.";

struct TVerbsCliOptions {
    bool Json = false;
    bool KeepYo = false; // the default anyway
    bool NoYo = false;
    std::vector<std::string> Texts;
};

// "возьми, возьмите, возьму, возьмём (perfective)": the forms after the infinitive.
std::string ReadableForms(const TVerbReading& verb) {
    std::string text;
    const std::vector<std::string> forms = verb.Forms();
    for (std::size_t i = 1; i < forms.size(); ++i) {
        text += (i == 1 ? "" : ", ") + Cp1251ToUtf8(forms[i]);
    }
    return text + " (" + (verb.Perfective ? "perfective" : "imperfective") + (verb.Guessed ? ", guessed" : "") + ")";
}

class TVerbsRunner {
public:
    TVerbsRunner(const TVerbsCliOptions& options, const TStreams& streams) : options_(options), streams_(streams) {
        verbs_.KeepYo = !options.NoYo;
    }

    void Make(std::string_view utf8Text, const std::string& label) {
        const TConvertedText text = ConvertUtf8ToCp1251(utf8Text);
        if (!text.Bytes) {
            Refuse(utf8Text, label, text.Problem);
            return;
        }
        const TVerbResult result = morphology::VerbForms(*text.Bytes, verbs_);
        if (result.Refusal) {
            Refuse(utf8Text, label, VerbRefusalText(*result.Refusal));
            return;
        }
        anyGuessed_ = anyGuessed_ || result.Verbs.front().Guessed;
        Print(result);
    }

    // A line of the input that is refused before it is read as a text.
    void RefuseLine(const std::string& what) {
        streams_.Err << "veltron-cli: " << what << "; refused\n";
        anyRefused_ = true;
    }

    [[nodiscard]] int ExitStatus() const { return anyRefused_ ? kExitFailure : (anyGuessed_ ? kExitGuessed : kExitOk); }

private:
    void Print(const TVerbResult& result) {
        const TVerbReading& first = result.Verbs.front();
        if (options_.Json) {
            streams_.Out << VerbsJson(result) << '\n';
            return;
        }
        streams_.Out << Cp1251ToUtf8(first.Infinitive) << ": " << ReadableForms(first);
        for (std::size_t i = 1; i < result.Verbs.size(); ++i) {
            streams_.Out << "; or: " << ReadableForms(result.Verbs[i]);
        }
        streams_.Out << '\n';
    }

    void Refuse(std::string_view utf8Text, const std::string& label, const std::string& why) {
        streams_.Err << "veltron-cli: " << label << " (\"" << PrintableUtf8(CutForMessage(utf8Text)) << "\"): " << why
                     << "; refused\n";
        anyRefused_ = true;
    }

    const TVerbsCliOptions& options_;
    morphology::TVerbOptions verbs_;
    const TStreams& streams_;
    bool anyGuessed_ = false;
    bool anyRefused_ = false;
};

int RunVerbs(const TVerbsCliOptions& options, const TStreams& streams) {
    TVerbsRunner runner(options, streams);
    if (!MakeEveryText(runner, options.Texts, streams)) {
        return kExitFailure;
    }
    return runner.ExitStatus();
}

} // namespace

TSubcommand AddVerbsCommand(CLI::App& app) {
    auto options = std::make_shared<TVerbsCliOptions>();
    CLI::App* verbs = app.add_subcommand("verbs", "The command forms of verbs from their infinitives");
    verbs->add_flag("--json", options->Json, "one JSON object per verb instead of a readable line");
    CLI::Option* keepYo =
        verbs->add_flag("--keep-yo", options->KeepYo, "write ё where the dictionary has it (the default)");
    verbs->add_flag("--no-yo", options->NoYo, "write е for every ё")->excludes(keepYo);
    verbs->add_option("INFINITIVE", options->Texts, "infinitives; none: the lines of standard input")->type_name("");
    verbs->footer(kVerbsFooter);
    return {verbs, [options](const TStreams& streams) { return RunVerbs(*options, streams); }};
}

} // namespace veltron::cli
