// The C++ interface as a C++17 program of one's own uses it, built with -std=c++17 -pedantic: a
// command set from paths, a folder and memory, the result's members, the vocabulary read back, and
// the exceptions.
//
// Usage: cpp17_consumer_test EXAMPLES_DIR
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>
#include <veltron/recogniser.h>

namespace {

// Raised by Check and read once, by main, to choose the exit code; no threads are started here, so
// a plain int is enough.
int failures = 0;

// A failed check is printed and counted but does not stop the program, so one run can list several
// failures. Only an exception that nobody catches earlier cuts the run short, in main.
void Check(bool condition, const char* what) {
    if (!condition) {
        std::cerr << "failed: " << what << '\n';
        ++failures;
    }
}

// Binary mode keeps the bytes as they are on disk, with no line-end conversion on Windows. The
// braces pick the string's iterator-range constructor; a file that cannot be opened gives an empty
// string rather than an error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Run calls this for the recogniser of two commands from paths and again for the one-command
// recogniser from memory, so what is expected here must hold for both.
void CheckRecognition(const veltron::TRecogniser& recogniser) {
    const veltron::TRecognition result = recogniser.Recognise("открыть старый сундук", veltron::TReportLines::Wanted);
    Check(result.Outcome == veltron::TRecognitionOutcome::Recognised, "recognised");
    // With the same template file loaded twice both commands would match; the lower number is the
    // one expected.
    Check(result.Command == std::optional<std::size_t>(0), "the first command");
    Check(result.Verb == std::optional<std::string>("открыть") && result.VerbIndex == std::optional<std::size_t>(0),
          "the verb");
    Check(result.Template == std::optional<std::size_t>(1), "template 1");
    Check(result.Objects == std::vector<std::size_t>{1}, "object 1");
    Check(result.Names == std::vector<std::string>{"старый сундук"}, "its name");
    // The size is tested first so that Elements[0] is not read from an empty list. The object's
    // name is split in two: «старый» is the prefix and «сундук» the word.
    Check(result.Elements.size() == 1 && result.Elements[0].Prefix == std::optional<std::string>("старый") &&
              result.Elements[0].Word == "сундук",
          "its words");
    Check(!result.Report.empty() && result.Report.front() == "[Форматирование фразы...]", "the report");
    Check(veltron::OutcomeName(result.Outcome) == "recognised", "the outcome's name");
    // One inner list for the phrase's one object place, holding the one object that fits it.
    Check(result.Candidates == std::vector<std::vector<std::size_t>>{{1}}, "its candidates");
    Check(!result.Failure, "no failure");
    const veltron::TRecognition unknown = recogniser.Recognise("съесть книгу");
    Check(unknown.Outcome == veltron::TRecognitionOutcome::UnknownVerb && !unknown.Command && !unknown.Verb,
          "an unknown verb");
    const veltron::TRecognition typo =
        recogniser.Recognise("отопир сундук\n", veltron::TReportLines::Omitted, veltron::TPhraseReading::Lenient);
    // «отопир» is «отопри» with two letters swapped. A near verb form lists commands and no
    // objects; only the first command is compared, because the number of commands differs between
    // the two callers.
    Check(typo.Suggestions.size() == 1 && typo.Suggestions[0].Text == "отопри" &&
              !typo.Suggestions[0].Commands.empty() && typo.Suggestions[0].Commands[0] == 0 &&
              typo.Suggestions[0].Objects.empty(),
          "a near verb form");
    Check(unknown.Failure && unknown.Failure->Reason == "unknown-verb" && unknown.Failure->Word == "съесть" &&
              unknown.Failure->Position == 0 && !unknown.Failure->Template && !unknown.Failure->Element,
          "why it failed");
    // Objects: 0 ключ, 1 старый сундук, 2 синий мяч, 3 книга, 4 стол, 5 отмычка.
    const veltron::TRecognition combined = recogniser.Recognise("открыть старый сундук старым ключом");
    // Position counts the phrase's words from 0: открыть 0, старый 1, сундук 2, старым 3, ключом
    // 4. Element 1 is the template's second element, and the objects are the chest (1) and then
    // the key (0).
    Check(combined.Failure && combined.Failure->Reason == "invalid-combination" &&
              combined.Failure->Objects == std::vector<std::size_t>{1, 0} && combined.Failure->Word == "ключом" &&
              combined.Failure->Position == 4 && combined.Failure->Element == std::optional<std::size_t>(1),
          "an invalid combination's objects");
    // The vector is the scope: the numbers of the objects that the phrase may name. Both the book
    // and the table are in it, so there are two candidate lists, and none for the constant «со».
    const veltron::TRecognition atHand = recogniser.Recognise("взять книгу со стола", std::vector<std::size_t>{3, 4});
    Check(atHand.Objects == std::vector<std::size_t>{3, 4} && atHand.Candidates.size() == 2, "a scope");
    const veltron::TRecognition away = recogniser.Recognise("взять книгу со стола", std::vector<std::size_t>{4});
    Check(away.Failure && away.Failure->Reason == "unknown" && away.Failure->Word == "книгу", "out of scope");
    // An empty vector is a scope without objects, which differs from leaving the argument out.
    const veltron::TRecognition nothing = recogniser.Recognise("взять книгу", std::vector<std::size_t>{});
    Check(nothing.Outcome == veltron::TRecognitionOutcome::UnknownWord, "an empty scope");
}

void ReadBack(const veltron::TRecogniser& recogniser) {
    Check(veltron::LibraryVersion() == veltron_version() && veltron::LibraryVersionNumber() == VELTRON_VERSION_NUMBER,
          "the version");
    // Seven forms belong to one command, which is why Run counts 14 verbs over two commands.
    const std::vector<std::string> verbs = recogniser.Verbs(0);
    Check(verbs.size() == 7 && verbs.front() == "открыть" && verbs.back() == "положи", "the verb forms");
    // The two commands are 0 and 1, so 2 is the first number past the end; it gives empty lists
    // and no exception.
    Check(recogniser.Verbs(2).empty() && recogniser.Templates(2).empty(), "no command beyond the last");
    const std::vector<veltron::TCommandTemplate> templates = recogniser.Templates(0);
    Check(templates.size() == 5 && templates[2].Elements.size() == 3 && templates[2].AuxText.empty(), "the templates");
    // Param depends on Code: for a constant it is the word itself, «со», for an object the code of
    // its case, «РП».
    Check(templates[2].Elements[1].Code == VELTRON_ELEMENT_CONSTANT && templates[2].Elements[1].Param == "со" &&
              templates[2].Elements[2].Code == VELTRON_ELEMENT_OBJECT && templates[2].Elements[2].Param == "РП",
          "a template's elements");
    Check(recogniser.ObjectName(1) == "старый сундук" && recogniser.ObjectName(6).empty(), "the objects' names");
    Check(recogniser.ObjectForm(1, veltron::TCase::Instrumental) == "старым сундуком" &&
              recogniser.ObjectForm(3, veltron::TCase::Accusative) == "книгу",
          "the objects' forms");
}

void CheckFolderAndEmpty(const std::string& examples) {
    const veltron::TRecogniser folder =
        veltron::TRecogniser::FromFolder(examples, examples + "/veltron.dic", veltron::TLookupTables::AtOpen);
    Check(folder.CommandCount() == 3 && folder.CommandName(0) == "взять" && folder.CommandName(2) == "положить",
          "the commands of a folder");
    // Object numbers come from the dictionary and not from the commands, so the book and the table
    // are 3 and 4 here too.
    Check(folder.Recognise("положи книгу на стол").Objects == std::vector<std::size_t>{3, 4}, "a folder's command");

    veltron::TRecogniser empty;
    Check(!empty && empty.CommandCount() == 0 && empty.ObjectName(0).empty(), "an empty recogniser");
    // Counts and names of an empty recogniser can be read, but recognising throws. The failing
    // Check is reached only if nothing was thrown; an exception of another type goes on to main.
    try {
        (void)empty.Recognise("взять книгу");
        Check(false, "an empty recogniser recognises");
    } catch (const std::logic_error&) {
    }
    // Copying leaves folder as it was; the move on the next line then empties only this copy.
    empty = folder;
    veltron::TRecogniser moved = std::move(empty);
    Check(moved && !empty && moved.CommandCount() == 3, "moved"); // NOLINT(bugprone-use-after-move): it is empty
}

void Run(const std::string& examples) {
    const std::string templates = examples + "/../tests/support/veltron.tem";
    const std::string dictionary = examples + "/veltron.dic";

    const veltron::TRecogniser fromPaths = veltron::TRecogniser::FromFiles({templates, templates}, dictionary);
    Check(fromPaths.CommandCount() == 2 && fromPaths.CommandName(0) == "veltron", "two commands from paths");
    // Templates and verbs add up over the commands, 2 × 5 = 10 and 2 × 7 = 14, while the six
    // objects come from the one shared dictionary.
    Check(fromPaths.ObjectCount() == 6 && fromPaths.TemplateCount() == 10 && fromPaths.VerbCount() == 14, "counts");
    CheckRecognition(fromPaths);

    // Declared outside the block, and optional so that it can start without a value, to let the
    // recogniser outlive the byte strings it is made from.
    std::optional<veltron::TRecogniser> fromMemory;
    {
        const std::string templateBytes = ReadFile(templates);
        const std::string dictionaryBytes = ReadFile(dictionary);
        fromMemory = veltron::TRecogniser::FromMemory({{"открыть", templateBytes}},
                                                      veltron::TVocabularyFile{"игра.dic", dictionaryBytes});
    } // the bytes are gone; the recogniser keeps its own
    Check(fromMemory->CommandName(0) == "открыть", "a command named as given");
    CheckRecognition(*fromMemory);
    const veltron::TRecogniser copy = *fromMemory;
    Check(copy.Recognise("взять книгу со стола").Names == std::vector<std::string>{"книга", "стол"}, "a copy");

    try {
        const veltron::TRecogniser missing = veltron::TRecogniser::FromFiles({examples + "/none.tem"});
        Check(false, "a missing file loads");
    } catch (const veltron::TLoadError& error) {
        // Only part of the message is compared, so the check holds whatever folder was passed in.
        Check(error.Status() == VELTRON_ERROR_FILE && std::string(error.what()).find("none.tem") != std::string::npos,
              "a missing file's error");
    }
    ReadBack(fromPaths);
    CheckFolderAndEmpty(examples);

    try {
        (void)fromPaths.Recognise("взять 中");
        Check(false, "a phrase outside the code page is recognised");
    } catch (const veltron::TPhraseError& error) {
        Check(std::string(error.what()) == "символа U+4E2D «中» нет в кодовой странице Windows-1251",
              "the phrase's problem");
    }
}

} // namespace

int main(int argc, char** argv) {
    // Exit code 2 stands for wrong usage, 1 for a failed check or an escaped exception, 0 for
    // success.
    if (argc != 2) {
        std::cerr << "usage: cpp17_consumer_test EXAMPLES_DIR\n";
        return 2;
    }
    try {
        Run(argv[1]);
    } catch (const std::exception& error) {
        std::cerr << "failed: " << error.what() << '\n';
        return 1;
    }
    return failures == 0 ? 0 : 1;
}
