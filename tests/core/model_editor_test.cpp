// The editor of the model: each operation changes what it says, counts as a change of its own part
// alone (and only when it changes something), and a load or a save makes its part saved again.
#include "core/model_editor.h"
#include "tests/core/core_test_support.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace veltron {
namespace {

using test::Constant;
using test::kKeyEndings;
using test::kOldEndings;
using test::MakeItem;
using test::MakeTemplate;
using test::Object;
using test::W;

// Two templates, two verb forms, two objects, as loaded from their files.
TModel Fixture() {
    // Returned by value, so a second call gives an equal model of its own to compare an edited one
    // with. The sizes matter to the cases below: template 0 has two elements (positions 0 and 1),
    // template 1 has only one, and the verbs, templates and objects are two apiece, so position 2
    // is the first beyond those lists.
    TModel model;
    model.Command.Verbs = {W("взять"), W("возьми")};
    model.Command.Templates = {MakeTemplate({Object("ВП"), Constant("со")}), MakeTemplate({Object("РП")})};
    model.ItemList.Add(MakeItem("ключ", kKeyEndings));
    model.ItemList.Add(MakeItem("стар", kOldEndings, "сундук", kKeyEndings));
    return model;
}

// None stands for an edit that leaves both parts unchanged in the editor's count: the test
// compares the value with both flags, so None demands that both be false.
enum class TPart { None, Templates, Objects };

// One operation told twice: Edit goes through the editor, Expected makes the same change by hand
// on a fresh fixture, and the two models are then compared. What an operation returns is checked
// inside Edit itself, since the test body sees only the model and the flags.
struct TEditCase {
    const char* Name;
    std::function<void(TModelEditor&)> Edit;
    TPart Changed;
    std::function<void(TModel&)> Expected; // applied to the fixture: the model the edit must give
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of TEditCase. Without it a failure would show the raw bytes of the struct.
void PrintTo(const TEditCase& c, std::ostream* os) {
    *os << c.Name;
}

// The rows named ToWhatItWas write a value equal to the fixture's, such as "возьми" over verb 1:
// the editor must return false and count nothing. The comparison is exact, so "Возьми" over
// "возьми", differing in one capital, is a change.
const TEditCase kEdits[] = {
    {"AddTemplate", [](TModelEditor& e) { EXPECT_EQ(e.AddTemplate(), 2U); }, TPart::Templates,
     [](TModel& m) { m.Command.Templates.emplace_back(); }},
    {"DeleteTemplate", [](TModelEditor& e) { e.DeleteTemplate(0); }, TPart::Templates,
     [](TModel& m) { m.Command.Templates.erase(m.Command.Templates.begin()); }},
    {"SwapTemplates", [](TModelEditor& e) { e.SwapTemplates(1, 0); }, TPart::Templates,
     [](TModel& m) { std::swap(m.Command.Templates[0], m.Command.Templates[1]); }},
    {"AddElement", [](TModelEditor& e) { e.AddElement(1, Constant("на")); }, TPart::Templates,
     [](TModel& m) { m.Command.Templates[1].Elements.push_back(Constant("на")); }},
    {"EditElement", [](TModelEditor& e) { EXPECT_TRUE(e.EditElement(0, 1, Constant("из"))); }, TPart::Templates,
     [](TModel& m) { m.Command.Templates[0].Elements[1] = Constant("из"); }},
    {"EditElementToWhatItWas", [](TModelEditor& e) { EXPECT_FALSE(e.EditElement(0, 1, Constant("со"))); }, TPart::None,
     [](TModel&) {}},
    {"DeleteElement", [](TModelEditor& e) { e.DeleteElement(0, 0); }, TPart::Templates,
     [](TModel& m) { m.Command.Templates[0].Elements.erase(m.Command.Templates[0].Elements.begin()); }},
    {"SwapElements", [](TModelEditor& e) { e.SwapElements(0, 0, 1); }, TPart::Templates,
     [](TModel& m) { std::swap(m.Command.Templates[0].Elements[0], m.Command.Templates[0].Elements[1]); }},
    {"AddVerb", [](TModelEditor& e) { e.AddVerb(W("брать")); }, TPart::Templates,
     [](TModel& m) { m.Command.Verbs.push_back(W("брать")); }},
    {"EditVerb", [](TModelEditor& e) { EXPECT_TRUE(e.EditVerb(1, W("Возьми"))); }, TPart::Templates,
     [](TModel& m) { m.Command.Verbs[1] = W("Возьми"); }},
    {"EditVerbToWhatItWas", [](TModelEditor& e) { EXPECT_FALSE(e.EditVerb(1, W("возьми"))); }, TPart::None,
     [](TModel&) {}},
    {"DeleteVerb", [](TModelEditor& e) { e.DeleteVerb(0); }, TPart::Templates,
     [](TModel& m) { m.Command.Verbs.erase(m.Command.Verbs.begin()); }},
    {"AddObject", [](TModelEditor& e) { e.AddObject(MakeItem("стол", kKeyEndings)); }, TPart::Objects,
     [](TModel& m) { m.ItemList.Add(MakeItem("стол", kKeyEndings)); }},
    {"EditObject", [](TModelEditor& e) { EXPECT_TRUE(e.EditObject(0, MakeItem("меч", kKeyEndings))); }, TPart::Objects,
     [](TModel& m) { m.ItemList.Replace(0, MakeItem("меч", kKeyEndings)); }},
    {"EditObjectToWhatItWas", [](TModelEditor& e) { EXPECT_FALSE(e.EditObject(0, MakeItem("ключ", kKeyEndings))); },
     TPart::None, [](TModel&) {}},
    {"DeleteObject", [](TModelEditor& e) { e.DeleteObject(1); }, TPart::Objects,
     [](TModel& m) { m.ItemList.Remove(1); }},
    {"AddTemplateTakenBack",
     [](TModelEditor& e) {
         // The add alone would count as a change of the templates, as the first row shows. Taking
         // it back restores the count too, hence None and an Expected that does nothing.
         e.AddTemplate();
         EXPECT_TRUE(e.MayTakeBackAddedTemplate());
         e.TakeBackAddedTemplate();
     },
     TPart::None, [](TModel&) {}},
};

class ModelEditor : public ::testing::TestWithParam<TEditCase> {};

TEST_P(ModelEditor, ChangesItsPartAloneAndCountsTheChange) {
    // The editor works on this very object, not on a copy: the checks below read the edits back
    // from model. It is declared first so that it outlives the editor.
    TModel model = Fixture();
    TModelEditor editor(model);
    GetParam().Edit(editor);
    TModel expected = Fixture();
    GetParam().Expected(expected);
    EXPECT_EQ(model.Command.Verbs, expected.Command.Verbs);
    EXPECT_EQ(model.Command.Templates, expected.Command.Templates);
    // ASSERT, not EXPECT: the loop reads both lists at the same positions, and a read beyond the
    // shorter one would throw instead of reporting a plain mismatch.
    ASSERT_EQ(model.ItemList.size(), expected.ItemList.size());
    for (std::size_t i = 0; i < model.ItemList.size(); ++i) {
        EXPECT_EQ(model.ItemList[i], expected.ItemList[i]) << i;
    }
    // Equality checks both directions. For a Templates row this flag must be true and the objects'
    // flag false, so an operation that marks the wrong part, or both, fails.
    EXPECT_EQ(editor.TemplatesChanged(), GetParam().Changed == TPart::Templates);
    EXPECT_EQ(editor.ObjectsChanged(), GetParam().Changed == TPart::Objects);

    // A save makes the part saved; the next change counts again.
    editor.SaveTemplates([](const TCommand&) {});
    // A callback that merely returns is a successful save; nothing has to be written for the flag
    // to be cleared.
    editor.SaveObjects([](const TItemList&) {});
    EXPECT_FALSE(editor.TemplatesChanged());
    EXPECT_FALSE(editor.ObjectsChanged());
    // Runs for the rows that edit objects as well, so the templates' flag is seen to rise from a
    // just saved state whatever the row did before.
    editor.AddVerb(W("брать"));
    EXPECT_TRUE(editor.TemplatesChanged());
}

// The row's name becomes the end of the test's name, so names must be unique and made of letters
// and digits, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(EachOperation, ModelEditor, ::testing::ValuesIn(kEdits),
                         [](const ::testing::TestParamInfo<TEditCase>& info) { return std::string(info.param.Name); });

TEST(ModelEditorPositions, BeyondTheListsAreRefusedAndChangeNothing) {
    TModel model = Fixture();
    TModelEditor editor(model);
    // Each call uses the first position past the end, where an off-by-one check would slip.
    // EditElement(1, 1) and SwapElements(1, 0, 1) have a valid template but an element it lacks,
    // since template 1 holds only element 0. In the swaps just the last position is bad, so both
    // must be checked before anything moves. The lambdas share one editor, so a change left by any
    // of them shows in the checks after the loop.
    const std::vector<std::function<void()>> refused = {
        [&] { editor.DeleteTemplate(2); },
        [&] { editor.SwapTemplates(0, 2); },
        [&] { editor.AddElement(2, Constant("на")); },
        [&] { static_cast<void>(editor.EditElement(1, 1, Constant("на"))); },
        [&] { editor.DeleteElement(0, 2); },
        [&] { editor.SwapElements(1, 0, 1); },
        [&] { static_cast<void>(editor.EditVerb(2, W("брать"))); },
        [&] { editor.DeleteVerb(2); },
        [&] { static_cast<void>(editor.EditObject(2, MakeItem("меч", kKeyEndings))); },
        [&] { editor.DeleteObject(2); },
    };
    for (std::size_t i = 0; i < refused.size(); ++i) {
        EXPECT_THROW(refused[i](), std::out_of_range) << i;
    }
    EXPECT_FALSE(editor.TemplatesChanged());
    EXPECT_FALSE(editor.ObjectsChanged());
    EXPECT_EQ(model.Command.Templates, Fixture().Command.Templates);
}

// A load or a save that fails counts nothing: the part stays as changed as it was.
TEST(ModelEditorFiles, AFailedLoadOrSaveLeavesThePartUnsaved) {
    TModel model = Fixture();
    TModelEditor editor(model);
    // Both parts are made unsaved first; otherwise flags that stay true after the failures would
    // prove nothing.
    editor.AddVerb(W("брать"));
    editor.DeleteObject(0);
    // The generic parameter lets one lambda serve both saves, which pass a TCommand and a
    // TItemList. The load needs its own, because it fills a command it may modify.
    const auto fail = [](const auto&) { throw std::runtime_error("cannot"); };
    EXPECT_THROW(editor.SaveTemplates(fail), std::runtime_error);
    EXPECT_THROW(editor.LoadTemplates([](TCommand&) { throw std::runtime_error("cannot"); }), std::runtime_error);
    EXPECT_THROW(editor.SaveObjects(fail), std::runtime_error);
    EXPECT_TRUE(editor.TemplatesChanged());
    EXPECT_TRUE(editor.ObjectsChanged());

    // A load that succeeds clears the flag even though an added verb was never saved: that verb is
    // gone, and the part is again what its source holds.
    editor.LoadTemplates([](TCommand& command) { command.Verbs = {W("открыть")}; });
    EXPECT_EQ(model.Command.Verbs, std::vector<std::string>{W("открыть")});
    EXPECT_FALSE(editor.TemplatesChanged());
    TItemList loaded;
    loaded.Add(MakeItem("меч", kKeyEndings));
    // Objects are loaded as a finished list handed over by move, not through a callback as the
    // templates are.
    editor.LoadObjects(std::move(loaded));
    EXPECT_EQ(model.ItemList.size(), 1U);
    EXPECT_FALSE(editor.ObjectsChanged());
}

// An added template is taken back only while nothing else has changed since.
TEST(ModelEditorTakeBack, OnlyRightAfterTheAdd) {
    TModel model = Fixture();
    TModelEditor editor(model);
    EXPECT_FALSE(editor.MayTakeBackAddedTemplate());
    EXPECT_THROW(editor.TakeBackAddedTemplate(), std::logic_error);
    editor.AddVerb(W("брать"));
    const std::size_t added = editor.AddTemplate();
    // Filling the new template is itself a later change, so it can no longer be taken back, though
    // it is still the last one in the list.
    editor.AddElement(added, Object("ВП"));
    EXPECT_FALSE(editor.MayTakeBackAddedTemplate());
    EXPECT_THROW(editor.TakeBackAddedTemplate(), std::logic_error);
    // An ordinary delete is still allowed. It brings the list back to the fixture's two templates,
    // which the size check at the end counts on.
    editor.DeleteTemplate(added);
    EXPECT_TRUE(editor.TemplatesChanged());
    // Taken back after a change: the change still counts.
    editor.AddTemplate();
    // Taking back returns to the state before the add, not to a saved one: the verb added above is
    // still unsaved, so the flag stays true. With nothing pending it would be false, as in the
    // AddTemplateTakenBack row.
    editor.TakeBackAddedTemplate();
    EXPECT_TRUE(editor.TemplatesChanged());
    EXPECT_EQ(model.Command.Templates.size(), 2U);
}

} // namespace
} // namespace veltron
