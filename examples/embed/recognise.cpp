// Answers typed phrases, one per line, with the command and verb that took each, the template that
// matched and the objects it named:
//   veltron-embed DICTIONARY.dic COMMAND.tem [COMMAND.tem ...]
// for instance, over the examples' command set:
//   veltron-embed examples/veltron.dic examples/открыть.tem examples/взять.tem examples/положить.tem
#include <iostream>
#include <string>
#include <vector>
#include <veltron/recogniser.h>

namespace {

void Answer(const veltron::TRecogniser& recogniser, const std::string& phrase) {
    const veltron::TRecognition result = recogniser.Recognise(phrase);
    if (result.Outcome != veltron::TRecognitionOutcome::Recognised) {
        std::cout << "not recognised: " << veltron::OutcomeName(result.Outcome) << '\n';
        return;
    }
    std::cout << recogniser.CommandName(*result.Command) << " (" << result.Verb.value_or("") << "), template "
              << *result.Template << ':';
    std::size_t object = 0;
    for (const veltron::TRecognisedElement& element : result.Elements) {
        if (element.Object) {
            std::cout << " [" << *element.Object << ' ' << result.Names[object++] << ']';
        } else {
            std::cout << ' ' << element.Word;
        }
    }
    std::cout << '\n';
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: veltron-embed DICTIONARY.dic COMMAND.tem [COMMAND.tem ...]\n";
        return 2;
    }
    try {
        const auto recogniser =
            veltron::TRecogniser::FromFiles(std::vector<std::string>(argv + 2, argv + argc), std::string(argv[1]));
        for (std::string phrase; std::getline(std::cin, phrase);) {
            try {
                Answer(recogniser, phrase);
            } catch (const veltron::TPhraseError& error) {
                std::cout << "not recognised: " << error.what() << '\n';
            }
        }
    } catch (const veltron::TLoadError& error) {
        std::cerr << "veltron-embed: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
