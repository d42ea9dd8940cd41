// The C interface over TRecogniser: every exception is caught here and becomes the function's
// error result.
#include "lib/c_json.h"
#include "lib/vocabulary.h"
#include "veltron/veltron.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>

struct veltron_recogniser {
    std::shared_ptr<const veltron::detail::TVocabulary> Vocabulary;
};

namespace {

// A copy in memory from malloc, as veltron_free_string frees it; NULL when there is none.
char* CopyForCaller(std::string_view text) noexcept {
    auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy != nullptr) {
        std::memcpy(copy, text.data(), text.size());
        copy[text.size()] = '\0';
    }
    return copy;
}

void SetError(char** error, std::string_view message) noexcept {
    if (error != nullptr) {
        *error = CopyForCaller(message);
    }
}

} // namespace

extern "C" {

veltron_recogniser* veltron_open(const char* templates_path, const char* dictionary_path, char** error) {
    if (error != nullptr) {
        *error = nullptr;
    }
    if (templates_path == nullptr) {
        SetError(error, "templates_path is NULL");
        return nullptr;
    }
    try {
        std::optional<std::string> dictionary;
        if (dictionary_path != nullptr) {
            dictionary = dictionary_path;
        }
        auto recogniser = std::make_unique<veltron_recogniser>();
        recogniser->Vocabulary = veltron::detail::LoadVocabulary(templates_path, dictionary);
        return recogniser.release(); // the caller's, until veltron_close

    } catch (const std::bad_alloc&) {
        SetError(error, "out of memory");
    } catch (const std::exception& failure) {
        SetError(error, failure.what());
    } catch (...) {
        SetError(error, "unknown failure");
    }
    return nullptr;
}

char* veltron_recognise_json(const veltron_recogniser* r, const char* phrase_utf8) {
    try {
        if (r == nullptr || phrase_utf8 == nullptr) {
            return CopyForCaller(veltron::detail::ErrorJson(
                phrase_utf8 == nullptr ? std::nullopt : std::optional<std::string_view>(phrase_utf8),
                r == nullptr ? "the recogniser is NULL" : "the phrase is NULL"));
        }
        return CopyForCaller(veltron::detail::RecognitionJson(*r->Vocabulary, phrase_utf8));
    } catch (...) {
        // Only memory can run out here; there is then no room for a message either.
        return nullptr;
    }
}

void veltron_free_string(char* s) {
    std::free(s);
}

void veltron_close(veltron_recogniser* r) {
    const std::unique_ptr<veltron_recogniser> owned(r);
}

} // extern "C"
