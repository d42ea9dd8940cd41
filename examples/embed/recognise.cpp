// Answers typed phrases, one per line, with the template that matched and the objects it named:
//   veltron-embed TEMPLATES.tem [DICTIONARY.dic]
#include <iostream>
#include <optional>
#include <string>
#include <veltron/recogniser.h>

namespace {

void Answer(const veltron::TRecogniser& recogniser, const std::string& phrase) {
    const veltron::TRecognition result = recogniser.Recognise(phrase);
    if (result.Outcome != veltron::TRecognitionOutcome::Recognised) {
        std::cout << "not recognised: " << veltron::OutcomeName(result.Outcome) << '\n';
        return;
    }
    std::cout << "template " << *result.Template << ':';
    for (const veltron::TRecognisedElement& element : result.Elements) {
        if (element.Object) {
            std::cout << " [" << *element.Object << ' ' << element.Prefix.value_or("") << (element.Prefix ? " " : "")
                      << element.Word << ']';
        } else {
            std::cout << ' ' << element.Word;
        }
    }
    std::cout << '\n';
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: veltron-embed TEMPLATES.tem [DICTIONARY.dic]\n";
        return 2;
    }
    try {
        const veltron::TRecogniser recogniser(argv[1], argc == 3 ? std::optional<std::string>(argv[2]) : std::nullopt);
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
