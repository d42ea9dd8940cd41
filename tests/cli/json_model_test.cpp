/*
 * Checks the JSON side of the template and dictionary models in both directions: models written as
 * JSON with a fixed key order and layout, and JSON read back into models or refused. The helpers
 * at the top turn models into text and text into models, so a test can compare either end or send
 * a value through both. Texts in the models are in the Windows-1251 code page while the JSON holds
 * Unicode, so expected Cyrillic model texts go through Cp1251. Refusals sit in two tables, one for
 * templates and one for dictionaries, whose rows give the exact message, with the path of the
 * refused place where there is one.
 */
#include "cli/json_model.h"
#include "core/codepage.h"
#include "storage/template_file.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace veltron::cli {
namespace {

// The kind becomes the number under "code" in the JSON: kObjectElement is written as 0 and
// kConstantElement as 1, as the first export test spells out.
TElement Object(std::string_view caseCode) {
    return {kObjectElement, Cp1251(caseCode)};
}
TElement Constant(std::string_view word) {
    return {kConstantElement, Cp1251(word)};
}

std::vector<std::string> TakeVerbs() {
    return {Cp1251("взять"), Cp1251("возьми")};
}
// The second template mixes both kinds of element. The trailing {} is an empty aux text, which the
// export still writes out as "auxText": "".
std::vector<TTemplate> TakeTemplates() {
    return {TTemplate{{Object("ВП")}, {}}, TTemplate{{Object("ВП"), Constant("со"), Object("РП")}, {}}};
}

// The 14 slots are the prefix stem with its six endings, then the main stem with its six, so «мяч»
// is in slot 7. The endings run nominative, genitive, dative, accusative, instrumental,
// prepositional: slot 4 is the «ий» of «синий» in the accusative, and slot 11 is the empty
// accusative ending of «мяч». An empty ending keeps its slot, or the endings after it would move
// to the wrong case.
TItem BlueBall() {
    return {Cp1251("син"), Cp1251("ий"), Cp1251("его"), Cp1251("ему"), Cp1251("ий"), Cp1251("им"), Cp1251("ем"),
            Cp1251("мяч"), "",           Cp1251("а"),   Cp1251("у"),   "",           Cp1251("ом"), Cp1251("е")};
}

// Parsing and the check of the model's shape are two steps, but both refuse with TJsonModelError,
// so the tests below catch one type for bad syntax and for a wrong structure alike.
TTemplateFileContent TemplatesFromText(std::string_view json) {
    return TemplatesFromJson(ParseJson(json));
}
// Unlike the templates, a dictionary is not parsed into a TJson here first: ReadDictionaryJson
// takes the input itself. That is why the dictionary table below also checks which refusal wins
// when one text has several.
std::vector<TItem> DictionaryFromText(std::string_view json) {
    TJsonInput input = TJsonInput::FromText(json);
    return ReadDictionaryJson(input).ToVector();
}
std::string TemplatesJsonOf(const std::vector<std::string>& verbs, const std::vector<TTemplate>& templates) {
    std::ostringstream out;
    WriteTemplatesJson(out, verbs, templates);
    return out.str();
}
// The writer takes a TItemList, so the vector is assigned to one first. DictionaryFromText undoes
// this with ToVector, which lets a round trip compare plain vectors.
std::string DictionaryJsonOf(const std::vector<TItem>& items) {
    TItemList list;
    list.Assign(items);
    std::ostringstream out;
    WriteDictionaryJson(out, list);
    return out.str();
}

// The text is compared byte for byte: two spaces per level, "verbs" before "templates", "code"
// before "param", Cyrillic letters unescaped, and a line break after the last brace.
TEST(JsonExport, TemplatesAreIndentedWithTheLettersAsTheyAre) {
    EXPECT_EQ(TemplatesJsonOf(TakeVerbs(), TakeTemplates()), R"({
  "verbs": [
    "взять",
    "возьми"
  ],
  "templates": [
    {
      "elements": [
        {
          "code": 0,
          "param": "ВП"
        }
      ],
      "auxText": ""
    },
    {
      "elements": [
        {
          "code": 0,
          "param": "ВП"
        },
        {
          "code": 1,
          "param": "со"
        },
        {
          "code": 0,
          "param": "РП"
        }
      ],
      "auxText": ""
    }
  ]
}
)");
}

TEST(JsonExport, DictionaryGivesStemThenEndingsInCaseOrder) {
    TItem noPrefix{};
    noPrefix[kMainStemSlot] = Cp1251("ключ");
    // Parsing and dumping again drops the indentation, so this compares just values and key order.
    // "prefix" stays ahead of "main", which holds because TJson keeps the order of the text
    // instead of sorting the keys. An object without a prefix still gets seven empty texts there.
    EXPECT_EQ(ParseJson(DictionaryJsonOf({BlueBall(), noPrefix})).dump(),
              R"({"objects":[)"
              R"({"prefix":["син","ий","его","ему","ий","им","ем"],"main":["мяч","","а","у","","ом","е"]},)"
              R"({"prefix":["","","","","","",""],"main":["ключ","","","","","",""]}]})");
}

// An empty array stays on one line as [] instead of opening onto lines of its own. The keys are
// written even with nothing under them, because the reader refuses a text that lacks them.
TEST(JsonExport, EmptyModelsGiveEmptyArrays) {
    EXPECT_EQ(TemplatesJsonOf({}, {}), "{\n  \"verbs\": [],\n  \"templates\": []\n}\n");
    EXPECT_EQ(DictionaryJsonOf({}), "{\n  \"objects\": []\n}\n");
}

// Every byte that a file can hold in a text comes back unchanged, the undefined 98 hex included.
TEST(JsonRoundTrip, EveryByteOfTheCodePageSurvives) {
    std::string anyText;
    std::string verbText;
    // The count starts at 1 because a zero byte ends a text in the files, and the reader refuses
    // U+0000 for that reason.
    for (int byte = 1; byte < 256; ++byte) {
        anyText += static_cast<char>(byte);
        // Verb forms are kept one per line in the template file, so CR and LF are left out of this
        // text. Params, aux texts and dictionary texts take them, hence the two strings.
        if (byte != '\r' && byte != '\n') {
            verbText += static_cast<char>(byte);
        }
    }
    const std::vector<std::string> verbs{verbText, "", Cp1251("Открыть")};
    // Codes 0 and 255 are the two ends of the byte: a code needs no kind of its own to survive.
    // TTemplate{} adds the case of no elements and no aux text.
    const std::vector<TTemplate> templates{TTemplate{{{0, anyText}, {1, ""}, {255, "x"}}, anyText}, TTemplate{}};
    const TTemplateFileContent content = TemplatesFromText(TemplatesJsonOf(verbs, templates));
    EXPECT_EQ(content.Verbs, verbs);
    EXPECT_EQ(content.Templates, templates);

    TItem item;
    // The same 255-byte text goes into all slots, so stems and endings of both halves are covered
    // at once; TItem{} below covers the opposite case, with nothing in any slot.
    item.fill(anyText);
    const std::vector<TItem> items{item, BlueBall(), TItem{}};
    EXPECT_EQ(DictionaryFromText(DictionaryJsonOf(items)), items);
}

TEST(JsonImport, AuxTextAndPrefixMayBeLeftOut) {
    // The keys also come in the reverse of the written order here, "templates" before "verbs" and
    // "param" before "code", which must make no difference.
    const auto content =
        TemplatesFromText(R"({"templates": [{"elements": [{"param": "ВП", "code": 0}]}], "verbs": [""]})");
    ASSERT_EQ(content.Templates.size(), 1U);
    EXPECT_EQ(content.Templates[0], (TTemplate{{Object("ВП")}, ""}));
    EXPECT_EQ(content.Verbs, std::vector<std::string>{""}); // the format holds an empty verb form

    const auto items = DictionaryFromText(R"({"objects": [{"main": ["ключ", "", "а", "у", "", "ом", "е"]}]})");
    ASSERT_EQ(items.size(), 1U);
    // These are slots 0 to 6, the prefix stem and its endings. A left-out "prefix" reads the same
    // as seven empty texts.
    for (std::size_t slot = 0; slot < kMainStemSlot; ++slot) {
        EXPECT_EQ(items[0][slot], "") << "slot " << slot;
    }
    EXPECT_EQ(items[0][kMainStemSlot], Cp1251("ключ"));
    EXPECT_EQ(items[0][13], Cp1251("е"));
}

// The keys of an object may come in any order; escapes stand for their characters.
TEST(JsonImport, ObjectsReadTheSameInAnyKeyOrder) {
    const std::string prefix = R"("prefix": ["\u0441\u0438\u043d", "ий", "его", "ему", "ий", "им", "ем"])";
    const std::string main = R"("main": ["мяч", "", "а", "у", "", "ом", "е"])";
    EXPECT_EQ(DictionaryFromText(R"({"objects": [{)" + prefix + ", " + main + "}]}"), std::vector<TItem>{BlueBall()});
    EXPECT_EQ(DictionaryFromText(R"({"objects": [{)" + main + ", " + prefix + "}]}"), std::vector<TItem>{BlueBall()});
}

// Whitespace in texts is kept as it is, escaped quotes and backslashes included.
TEST(JsonImport, TextsKeepTheirSpaces) {
    // In "c\\" the second backslash is itself escaped, so the quote after it closes the text.
    // Taking that quote for an escaped one would run the text on into the next verb form. The "\t"
    // is a JSON escape in this raw string and reads as one tab.
    const auto content =
        TemplatesFromText(R"({ "verbs" : [ "a \" b" , "c\\" , " d  e ", "\t" ] , "templates" : [ ] })");
    EXPECT_EQ(content.Verbs, (std::vector<std::string>{"a \" b", "c\\", " d  e ", "\t"}));
}

// The text is read in chunks of 256 KiB: an escape or a run of whitespace that a chunk's end cuts
// in two reads as it would in one piece.
TEST(JsonImport, ChunkBoundariesCutNothing) {
    constexpr std::size_t kChunk = std::size_t{256} * 1024;
    const std::string start = R"({"verbs": [")";
    // The start is 12 bytes, so there are 262144 - 1 - 12 = 262131 letters. Together they fill
    // 262143 bytes, the backslash is byte 262144, and its quote opens the next chunk. A change to
    // the start text moves nothing, since its size is subtracted.
    const std::string letters(kChunk - 1 - start.size(), 'a'); // the backslash is a chunk's last byte
    const auto content = TemplatesFromText(start + letters + R"(\"b"], "templates": []})");
    EXPECT_EQ(content.Verbs, std::vector<std::string>{letters + "\"b"});

    // A run of spaces as long as a chunk crosses a chunk's end wherever in a chunk it begins, so
    // the 1 and the 2 are read from different chunks with no comma between them.
    const std::string numbers = R"({"verbs": [], "templates": [], "x": [1)" + std::string(kChunk, ' ') + "2]}";
    EXPECT_THROW((void)TemplatesFromText(numbers), TJsonModelError);
}

// The raw strings hold the escapes \r and \n, not real line breaks, which JSON does not allow
// inside a string. Once read they are single bytes in the param, the aux text and the dictionary
// slots.
TEST(JsonImport, LineBreaksAreFineOutsideVerbForms) {
    const auto content = TemplatesFromText(
        R"({"verbs": [], "templates": [{"elements": [{"code": 1, "param": "a\r\nb"}], "auxText": "x\ny"}]})");
    EXPECT_EQ(content.Templates[0].Elements[0].Param, "a\r\nb");
    EXPECT_EQ(content.Templates[0].AuxText, "x\ny");
    const auto items = DictionaryFromText(R"({"objects": [{"main": ["a\nb", "", "", "", "", "", "\r"]}]})");
    EXPECT_EQ(items[0][kMainStemSlot], "a\nb");
    EXPECT_EQ(items[0][13], "\r");
}

// 255 must come back as 255 and not as a negative number, and -0 is accepted as the integer 0
// although it has a sign. The table of refusals holds the neighbours on both sides, 256 and -1.
TEST(JsonImport, CodesCoverTheWholeByte) {
    const auto content = TemplatesFromText(
        R"({"verbs": [], "templates": [{"elements": [{"code": 255, "param": ""}, {"code": -0, "param": ""}, {"code": 7, "param": ""}]}]})");
    const auto& elements = content.Templates[0].Elements;
    EXPECT_EQ(elements[0].Code, 255);
    EXPECT_EQ(elements[1].Code, 0);
    EXPECT_EQ(elements[2].Code, 7);
}

// The templates have no "auxText", which may be left out, so the count is the one thing that can
// get the result refused.
std::string ManyTemplates(std::size_t count) {
    TJson templates = TJson::array();
    for (std::size_t i = 0; i < count; ++i) {
        templates.push_back({{"elements", TJson::array()}});
    }
    return TJson{{"verbs", TJson::array()}, {"templates", templates}}.dump();
}

// The elements go into a single template, because the limit applies to each template's own list. A
// braced list of key and value pairs makes a TJson object, so each push_back adds one element.
std::string ManyElements(std::size_t count) {
    TJson elements = TJson::array();
    for (std::size_t i = 0; i < count; ++i) {
        elements.push_back({{"code", 1}, {"param", "x"}});
    }
    TJson templates = TJson::array();
    templates.push_back({{"elements", elements}});
    return TJson{{"verbs", TJson::array()}, {"templates", templates}}.dump();
}

// A count is stored in one byte, so 255 is the largest that fits. Both limits are tried from each
// side: 255 is accepted here, and 256 is refused in the table below through kMaxTemplates + 1 and
// kMaxElements + 1.
TEST(JsonImport, TheFormatLimitsAreReachable) {
    EXPECT_EQ(TemplatesFromText(ManyTemplates(kMaxTemplates)).Templates.size(), kMaxTemplates);
    EXPECT_EQ(TemplatesFromText(ManyElements(kMaxElements)).Templates[0].Elements.size(), kMaxElements);
}

// An element with `count` keys k0, k1, ... and then the key k`repeated` once more.
std::string ManyKeys(std::size_t count, std::size_t repeated) {
    // ManyKeys(20, 13) gives k0 to k19 and then k13 again, and the message must name k13. None of
    // these keys belongs to an element, so the row also shows that a repeated key is reported
    // ahead of an unknown one.
    std::string element = "{";
    for (std::size_t i = 0; i < count; ++i) {
        element += "\"k" + std::to_string(i) + "\": 0, ";
    }
    element += "\"k" + std::to_string(repeated) + "\": 1}";
    return R"({"verbs": [], "templates": [{"elements": [)" + element + "]}]}";
}

// Name becomes part of the test's name, so it must be unique within its table and made of letters
// and digits. Message is the whole text of the error, not a part of it.
struct TRefusal {
    const char* Name;
    std::string Json;
    std::string Message;
};

// GoogleTest finds this by argument lookup when it prints a parameter; without it, a failure would
// show the bytes of the struct.
void PrintTo(const TRefusal& refusal, std::ostream* os) {
    *os << refusal.Name;
}

// Two accepted templates come first, one without "auxText" and one with it, so the refused one has
// index 2 and a message that always said templates[0] would fail. The array and the outer object
// are left open for WithThirdTemplate to close.
const std::string kBadTemplatesPrefix =
    R"({"verbs": ["взять"], "templates": [{"elements": []}, {"elements": [], "auxText": "x"}, )";

std::string WithThirdTemplate(const std::string& templateJson) {
    return kBadTemplatesPrefix + templateJson + "]}";
}
// The element is the first of the third template, so the paths in its messages begin with
// templates[2].elements[0].
std::string WithElement(const std::string& elementJson) {
    return WithThirdTemplate(R"({"elements": [)" + elementJson + "]}");
}

class TemplateRefusal : public ::testing::TestWithParam<TRefusal> {};

// The whole message is compared, path included. FAIL ends the test without throwing, so the
// handler below sees just what the reader throws; an exception of another type leaves the body and
// GoogleTest reports it as a failure.
TEST_P(TemplateRefusal, NamesThePlace) {
    try {
        (void)TemplatesFromText(GetParam().Json);
        FAIL() << "accepted";
    } catch (const TJsonModelError& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().Message);
    }
}

// A code is judged as it is written: 1.0 and 1e0 are refused although both equal 1. The row with
// 18446744073709551615, which is 2^64 - 1, guards the order of steps: cut to a byte before the
// range check it would become 255 and pass.
const std::string kCodeMessage = "templates[2].elements[0].code: expected an integer from 0 to 255";
// A visible character is quoted after its number. U+0081 is a control character, so its row
// expects the number alone. The byte 81 hex does exist in the code page, but it stands for another
// character there.
const std::string kOutsideCodePage = "the character U+4E2D \"中\" is outside the Windows-1251 code page";
const std::string kZeroMessage = "U+0000 cannot be stored: the files end every text at a zero byte";
const std::string kLineBreakMessage = "a verb form cannot hold a line break: the file keeps one verb form per line";

INSTANTIATE_TEST_SUITE_P(
    Json, TemplateRefusal,
    ::testing::Values(
        TRefusal{"NotAnObject", "[]", R"(expected an object with the keys "verbs" and "templates")"},
        TRefusal{"NoVerbs", R"({"templates": []})", R"(missing key "verbs")"},
        TRefusal{"NoTemplates", R"({"verbs": []})", R"(missing key "templates")"},
        TRefusal{"UnknownTopKey", R"({"verbs": [], "templates": [], "objects": []})",
                 R"(objects: unknown key; expected "verbs" or "templates")"},
        TRefusal{"DictionaryGivenAsTemplates", R"({"objects": []})",
                 R"(objects: unknown key; expected "verbs" or "templates")"},
        TRefusal{"VerbsNotAnArray", R"({"verbs": "взять", "templates": []})",
                 "verbs: expected an array of verb forms (texts)"},
        TRefusal{"VerbNotAText", R"({"verbs": ["взять", 1], "templates": []})",
                 "verbs[1]: expected a text (a JSON string)"},
        TRefusal{"VerbWithLineFeed", R"({"verbs": ["взять\nвозьми"], "templates": []})",
                 "verbs[0]: " + kLineBreakMessage},
        TRefusal{"VerbWithCarriageReturn", R"({"verbs": ["", "взять\r"], "templates": []})",
                 "verbs[1]: " + kLineBreakMessage},
        TRefusal{"VerbOutsideCodePage", R"({"verbs": ["взять中"], "templates": []})", "verbs[0]: " + kOutsideCodePage},
        TRefusal{"VerbWithZero", R"({"verbs": ["a\u0000"], "templates": []})", "verbs[0]: " + kZeroMessage},
        TRefusal{"TemplatesNotAnArray", R"({"verbs": [], "templates": {}})",
                 "templates: expected an array of templates"},
        TRefusal{"TemplateNotAnObject", WithThirdTemplate("[]"),
                 R"(templates[2]: expected an object with the keys "elements" and "auxText")"},
        TRefusal{"TemplateWithoutElements", WithThirdTemplate(R"({"auxText": ""})"),
                 R"(templates[2]: missing key "elements")"},
        TRefusal{"TemplateUnknownKey", WithThirdTemplate(R"({"elements": [], "AuxText": ""})"),
                 R"(templates[2].AuxText: unknown key; expected "elements" or "auxText")"},
        TRefusal{"ElementsNotAnArray", WithThirdTemplate(R"({"elements": 3})"),
                 "templates[2].elements: expected an array of elements"},
        TRefusal{"AuxTextNotAText", WithThirdTemplate(R"({"elements": [], "auxText": null})"),
                 "templates[2].auxText: expected a text (a JSON string)"},
        TRefusal{"AuxTextWithZero", WithThirdTemplate(R"({"elements": [], "auxText": "\u0000"})"),
                 "templates[2].auxText: " + kZeroMessage},
        TRefusal{"ElementNotAnObject", WithElement("0"),
                 R"(templates[2].elements[0]: expected an object with the keys "code" and "param")"},
        TRefusal{"ElementWithoutCode", WithElement(R"({"param": "ВП"})"),
                 R"(templates[2].elements[0]: missing key "code")"},
        TRefusal{"ElementWithoutParam", WithElement(R"({"code": 0})"),
                 R"(templates[2].elements[0]: missing key "param")"},
        TRefusal{"ElementUnknownKey", WithElement(R"({"code": 0, "param": "ВП", "case": 3})"),
                 R"(templates[2].elements[0].case: unknown key; expected "code" or "param")"},
        TRefusal{"CodeTooLarge", WithElement(R"({"code": 256, "param": "ВП"})"), kCodeMessage},
        TRefusal{"CodeNegative", WithElement(R"({"code": -1, "param": "ВП"})"), kCodeMessage},
        TRefusal{"CodeHuge", WithElement(R"({"code": 18446744073709551615, "param": "ВП"})"), kCodeMessage},
        TRefusal{"CodeFraction", WithElement(R"({"code": 1.0, "param": "ВП"})"), kCodeMessage},
        TRefusal{"CodeExponent", WithElement(R"({"code": 1e0, "param": "ВП"})"), kCodeMessage},
        TRefusal{"CodeText", WithElement(R"({"code": "1", "param": "ВП"})"), kCodeMessage},
        TRefusal{"CodeBoolean", WithElement(R"({"code": true, "param": "ВП"})"), kCodeMessage},
        TRefusal{"CodeNull", WithElement(R"({"code": null, "param": "ВП"})"), kCodeMessage},
        TRefusal{"ParamNotAText", WithElement(R"({"code": 1, "param": ["со"]})"),
                 "templates[2].elements[0].param: expected a text (a JSON string)"},
        TRefusal{"ParamOutsideCodePage", WithElement(R"({"code": 1, "param": "\u4e2d"})"),
                 "templates[2].elements[0].param: " + kOutsideCodePage},
        TRefusal{"ParamEmoji", WithElement(R"({"code": 1, "param": "😀"})"),
                 "templates[2].elements[0].param: the character U+1F600 \"😀\" is outside the Windows-1251 code page"},
        TRefusal{"ParamC1Control", WithElement(R"({"code": 1, "param": "\u0081"})"),
                 "templates[2].elements[0].param: the character U+0081 is outside the Windows-1251 code page"},
        TRefusal{"ParamWithZero", WithElement(R"({"code": 1, "param": "со\u0000"})"),
                 "templates[2].elements[0].param: " + kZeroMessage},
        TRefusal{"TooManyTemplates", ManyTemplates(kMaxTemplates + 1),
                 "templates: more than 255 templates (256): a template file counts them in one byte"},
        TRefusal{"TooManyElements", ManyElements(kMaxElements + 1),
                 "templates[0].elements: more than 255 elements (256): a template file counts them in one byte"},
        TRefusal{"DuplicateTopKey", R"({"verbs": [], "templates": [], "verbs": ["взять"]})",
                 "verbs: the key appears twice in one object"},
        TRefusal{"DuplicateNestedKey", WithElement(R"({"code": 0, "param": "ВП", "code": 1})"),
                 "templates[2].elements[0].code: the key appears twice in one object"},
        TRefusal{"DuplicateAmongManyKeys", ManyKeys(20, 13),
                 "templates[0].elements[0].k13: the key appears twice in one object"},
        TRefusal{"ZeroByteInText", std::string(R"({"verbs": ["a)") + '\0' + R"("], "templates": []})",
                 "not valid JSON: a zero byte at byte 14 (JSON text holds none; a file of another kind?)"},
        TRefusal{"ZeroByteAfterMuchWhitespace", std::string(300000, ' ') + "{}" + '\0',
                 "not valid JSON: a zero byte at byte 300003 (JSON text holds none; a file of another kind?)"},
        TRefusal{"SyntaxFaultAfterMuchWhitespace", std::string("{\n") + std::string(300000, ' ') + "\"verbs\" [",
                 "not valid JSON: parse error at line 2, column 300009: syntax error while parsing object separator - "
                 "unexpected '['; expected ':'"},
        TRefusal{"CodeTooLargeToRead", WithElement(R"({"code": -1e999, "param": "ВП"})"),
                 "templates[2].elements[0].code: the number -1e999 is too large to read"}),
    [](const ::testing::TestParamInfo<TRefusal>& info) { return std::string(info.param.Name); });

// Text that is not JSON, malformed text encodings included, is refused by the JSON reader itself;
// only the start of the message is ours.
TEST(JsonImport, TextThatIsNotJsonIsRefused) {
    // The inputs cover an empty text, a cut one, text after the end, bytes that are not UTF-8, a
    // lone surrogate, an overlong encoding and a raw tab in a string. In "tru e" and "1. 5" a
    // space splits a token, and dropping it would make the text valid. The unknown key "x" comes
    // before those breaks, yet the syntax error must be the one reported.
    for (const std::string& json : {std::string(""), std::string("{\"verbs\": ["), std::string("{} x"),
                                    std::string("{\"verbs\": [\"\xFF\"], \"templates\": []}"),
                                    std::string(R"({"verbs": ["\ud800"], "templates": []})"),
                                    std::string("{\"verbs\": [\"\xC0\xAF\"], \"templates\": []}"),
                                    std::string(R"({"verbs": [], "templates": [], "x": [1 2]})"),
                                    std::string(R"({"verbs": [], "templates": [], "x": tru e})"),
                                    std::string(R"({"verbs": [], "templates": [], "x": [1. 5]})"),
                                    std::string("{\"verbs\": [\"a\tb\"], \"templates\": []}")}) {
        try {
            (void)TemplatesFromText(json);
            // ADD_FAILURE records the failure and lets the loop go on, so one run shows which of
            // the inputs were accepted.
            ADD_FAILURE() << "accepted " << json;
        } catch (const TJsonModelError& error) {
            EXPECT_TRUE(std::string(error.what()).starts_with("not valid JSON: parse error at line 1")) << error.what();
        }
    }
}

// Seven empty texts make an accepted "main" or "prefix", so a row that uses them is refused for
// its other part alone.
const std::string kSevenTexts = R"(["", "", "", "", "", "", ""])";

class DictionaryRefusal : public ::testing::TestWithParam<TRefusal> {};

TEST_P(DictionaryRefusal, NamesThePlace) {
    try {
        (void)DictionaryFromText(GetParam().Json);
        FAIL() << "accepted";
    } catch (const TJsonModelError& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().Message);
    }
}

// A value that is not an array gets this phrase alone; an array of the wrong length also gets its
// count, as in ", got 6".
const std::string kShape = "7 texts (the stem, then the six endings in case order)";

// The rows with two things wrong hold the order of refusals: bad syntax first, then a repeated or
// unknown top key, then the first bad object. The object {"main": 1} is met earlier in the text
// than the stray bracket, the second "objects" or the "x", so its refusal has to wait until the
// rest of the text is read. In the syntax row the second closing bracket is character 27, which is
// the column expected.
INSTANTIATE_TEST_SUITE_P(
    Json, DictionaryRefusal,
    ::testing::Values(
        TRefusal{"NotAnObject", R"("objects")", R"(expected an object with the key "objects")"},
        TRefusal{"NoObjects", "{}", R"(missing key "objects")"},
        TRefusal{"TemplatesGivenAsDictionary", R"({"verbs": [], "templates": []})",
                 R"(verbs: unknown key; expected "objects")"},
        TRefusal{"ObjectsNotAnArray", R"({"objects": {}})", "objects: expected an array of objects"},
        TRefusal{"ObjectNotAnObject", R"({"objects": [[]]})",
                 R"(objects[0]: expected an object with the keys "prefix" and "main")"},
        TRefusal{"ObjectWithoutMain",
                 R"({"objects": [{"main": )" + kSevenTexts + R"(}, {"prefix": )" + kSevenTexts + "}]}",
                 R"(objects[1]: missing key "main")"},
        TRefusal{"ObjectUnknownKey", R"({"objects": [{"main": )" + kSevenTexts + R"(, "number": 0}]})",
                 R"(objects[0].number: unknown key; expected "prefix" or "main")"},
        TRefusal{"MainNotAnArray", R"({"objects": [{"main": "мяч"}]})",
                 "objects[0].main: expected an array of " + kShape},
        TRefusal{"MainTooShort", R"({"objects": [{"main": ["", "", "", "", "", ""]}]})",
                 "objects[0].main: expected an array of " + kShape + ", got 6"},
        TRefusal{"PrefixTooLong",
                 R"({"objects": [{"main": )" + kSevenTexts + R"(, "prefix": ["", "", "", "", "", "", "", ""]}]})",
                 "objects[0].prefix: expected an array of " + kShape + ", got 8"},
        TRefusal{"EndingNotAText", R"({"objects": [{"main": ["мяч", "", "а", 0, "", "ом", "е"]}]})",
                 "objects[0].main[3]: expected a text (a JSON string)"},
        TRefusal{"EndingOutsideCodePage", R"({"objects": [{"main": ["мяч", "", "а", "中", "", "ом", "е"]}]})",
                 "objects[0].main[3]: " + kOutsideCodePage},
        TRefusal{"StemWithZero",
                 R"({"objects": [{"prefix": ["\u0000", "", "", "", "", "", ""], "main": )" + kSevenTexts + "}]}",
                 "objects[0].prefix[0]: " + kZeroMessage},
        TRefusal{"UnknownKeyComesBeforeABadObject", R"({"objects": [{"main": 1}], "x": 0})",
                 R"(x: unknown key; expected "objects")"},
        TRefusal{"MissingObjectsAfterNestedOnes", R"({"x": {"objects": [1]}})",
                 R"(x: unknown key; expected "objects")"},
        TRefusal{"DuplicateComesBeforeABadObject", R"({"objects": [{"main": 1}], "objects": []})",
                 "objects: the key appears twice in one object"},
        TRefusal{"FirstBadObjectIsNamed",
                 R"({"objects": [{"main": )" + kSevenTexts + R"(}, {"main": 1}, {"main": 2}]})",
                 "objects[1].main: expected an array of " + kShape},
        TRefusal{"TextOfAWellShapedObject",
                 R"({"objects": [{"main": ["", "", "", "", "", "", "\u0000"], "prefix": )" + kSevenTexts + "}]}",
                 "objects[0].main[6]: " + kZeroMessage},
        TRefusal{"SyntaxComesBeforeABadObject", R"({"objects": [{"main": 1}] ])",
                 "not valid JSON: parse error at line 1, column 27: syntax error while parsing object - unexpected "
                 "']'; expected '}'"},
        TRefusal{"DuplicatePrefix",
                 R"({"objects": [{"prefix": )" + kSevenTexts + R"(, "main": )" + kSevenTexts + R"(, "prefix": )" +
                     kSevenTexts + "}]}",
                 "objects[0].prefix: the key appears twice in one object"}),
    [](const ::testing::TestParamInfo<TRefusal>& info) { return std::string(info.param.Name); });

} // namespace
} // namespace veltron::cli
