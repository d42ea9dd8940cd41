// The C interface: the JSON result is the check command's, and every function copes with NULLs,
// bad paths and damaged files without crashing or throwing.
#include "cli/json_model.h"
#include "tests/lib/lib_test_support.h"
#include "veltron/veltron.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace veltron::lib::test {
namespace {

using cli::TJson;

struct TFreeString {
    void operator()(char* s) const { veltron_free_string(s); }
};
using TCString = std::unique_ptr<char, TFreeString>;

struct TClose {
    void operator()(veltron_recogniser* r) const { veltron_close(r); }
};
using TCRecogniser = std::unique_ptr<veltron_recogniser, TClose>;

TCRecogniser OpenExamples() {
    return TCRecogniser(veltron_open(kTemplates.c_str(), kDictionary.c_str(), nullptr));
}

std::string Json(const veltron_recogniser* r, const char* phrase) {
    const TCString json(veltron_recognise_json(r, phrase));
    return json ? std::string(json.get()) : std::string("NULL");
}

class RecogniseJson : public ::testing::TestWithParam<std::string> {};

TEST_P(RecogniseJson, IsTheObjectThatCheckPrints) {
    const TCRecogniser r = OpenExamples();
    ASSERT_TRUE(r);
    EXPECT_EQ(Json(r.get(), GetParam().c_str()) + "\n", CliJson(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Phrases, RecogniseJson,
                         ::testing::Values("взять книгу со стола", "Открыть  старый сундук ", "возьми синий мяч",
                                           "открыть старый сундук старым ключом", "взять меч", "съесть", "",
                                           "открыть сундук ключом ключом", "взять \"книгу\"\t\\ \x01"));

TEST(RecogniseJsonAlone, StartsAfreshForEveryPhrase) {
    const TCRecogniser r = OpenExamples();
    (void)Json(r.get(), "взять книгу со стола");
    const TJson after = TJson::parse(Json(r.get(), "съесть"));
    EXPECT_EQ(after["parameters"], TJson::array());
}

struct TErrorCase {
    const char* Name;
    bool WithRecogniser;
    const char* Phrase;
    TJson ExpectedPhrase;
};

TEST(RecogniseJsonErrors, GiveAnErrorObject) {
    const TCRecogniser r = OpenExamples();
    const TErrorCase cases[] = {
        {"outside the code page", true, "взять 中", "взять 中"},
        {"not UTF-8", true, "взять \xFF", "взять \uFFFD"},
        {"NULL phrase", true, nullptr, nullptr},
        {"NULL recogniser", false, "взять книгу", "взять книгу"},
        {"both NULL", false, nullptr, nullptr},
    };
    for (const TErrorCase& c : cases) {
        const std::string text = Json(c.WithRecogniser ? r.get() : nullptr, c.Phrase);
        ASSERT_TRUE(TJson::accept(text)) << c.Name << ": " << text;
        const TJson json = TJson::parse(text);
        EXPECT_EQ(json["outcome"], "error") << c.Name;
        EXPECT_EQ(json["phrase"], c.ExpectedPhrase) << c.Name;
        EXPECT_TRUE(json["message"].is_string() && !json["message"].get<std::string>().empty()) << c.Name;
    }
}

class Open : public TScratchTest {};

TEST_F(Open, ReportsWhyItFailed) {
    const std::string dictionary = cli::test::ReadBytes(kDictionary);
    const std::string cut = Write("cut.dic", dictionary.substr(0, dictionary.size() - 1));
    struct TCase {
        const char* Name;
        const char* Templates;
        const char* Dictionary;
        std::string Message;
    };
    const std::string missing = PathOf("none.tem");
    const TCase cases[] = {
        {"NULL templates", nullptr, kDictionary.c_str(), "templates_path is NULL"},
        {"missing templates", missing.c_str(), nullptr, CliLoadError(missing, kDictionary)},
        {"damaged dictionary", kTemplates.c_str(), cut.c_str(), CliLoadError(kTemplates, cut)},
    };
    for (const TCase& c : cases) {
        char* error = nullptr;
        const TCRecogniser r(veltron_open(c.Templates, c.Dictionary, &error));
        const TCString message(error);
        EXPECT_FALSE(r) << c.Name;
        ASSERT_NE(error, nullptr) << c.Name;
        EXPECT_EQ(std::string(error), c.Message) << c.Name;
        EXPECT_FALSE(TCRecogniser(veltron_open(c.Templates, c.Dictionary, nullptr))) << c.Name;
    }
}

TEST(OpenWithoutDictionary, FindsNoObjects) {
    char* error = reinterpret_cast<char*>(&error); // anything but NULL: success must clear it
    const TCRecogniser r(veltron_open(kTemplates.c_str(), nullptr, &error));
    ASSERT_TRUE(r);
    EXPECT_EQ(error, nullptr);
    EXPECT_EQ(TJson::parse(Json(r.get(), "взять книгу"))["outcome"], "unknown-word");
}

TEST(FreeAndClose, AcceptNull) {
    veltron_free_string(nullptr);
    veltron_close(nullptr);
}

} // namespace
} // namespace veltron::lib::test
