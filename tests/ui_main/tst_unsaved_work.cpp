// Unsaved work is never lost silently: closing the main window, or loading a file over changes of
// its own kind, first asks, naming what would be lost; with nothing unsaved nothing is asked.
#include "tests/ui_main/main_fixture.h"
#include "ui/untDictionary.h"

#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

using namespace veltron;
using namespace veltron::testing;

namespace {

using TStep = std::function<void(TMainFixture&, const QTemporaryDir&)>;

// Templates and verb forms count as one kind of work. They are saved to one file, so this sentence
// names both even when just one of them changed, as in the case "a template added".
const QString kTemplatesLost = U("Шаблоны и формы глагола не сохранены.");
const QString kObjectsLost = U("Словарь не сохранён.");
const QString kBothLost = U("Шаблоны, формы глагола и словарь не сохранены.");
// The leading space matters: this is appended to one of the sentences above, and the test compares
// the joined text exactly.
const QString kOnClose = U(" Если закрыть программу сейчас, изменения будут потеряны.");

// Runs act in the dictionary window, shown from the main window as the user opens it.
void InDictionary(TMainFixture& f, const std::function<void(QDialog&)>& act) {
    // The act is registered before the click because the click is what opens the window, and the
    // act has to run while it is open.
    f.prompts.ExpectModal(false, act);
    Click(f.main, "Button10");
}

void AddTemplate(TMainFixture& f, const QTemporaryDir& /*dir*/) {
    f.AddTemplate({{0, "ВП"}});
}

// Two prompts follow the click on Button5: the text of the form, then an offer that is turned
// down. Their answers are queued in that order, inside the dictionary window.
void AddVerb(TMainFixture& f, const QTemporaryDir& /*dir*/) {
    InDictionary(f, [&f](QDialog& dictionary) {
        f.prompts.ExpectText(U("взять"));
        f.prompts.ExpectModal(true, [](QDialog& offer) { Click(offer, "btnCancel"); }); // «Не добавлять»
        Click(dictionary, "Button5");
    });
}

// Each call adds another object, even with the same base: two calls leave two entries in ItemList,
// which the delete case and the load test rely on.
void AddObject(TMainFixture& f, const QTemporaryDir& /*dir*/) {
    InDictionary(f, [&f](QDialog& dictionary) {
        f.prompts.ExpectModal(true, [](QDialog& item) { Control<QLineEdit>(item, "lbeBase")->setText(U("стол")); });
        Click(dictionary, "Button1");
    });
}

// Writes saved.tem into the shared directory, where eachKindIsTrackedOnItsOwn loads it back. One
// save covers both templates and verb forms.
void SaveTemplates(TMainFixture& f, const QTemporaryDir& dir) {
    f.prompts.ExpectFile(dir.filePath(QStringLiteral("saved.tem")));
    Click(f.main, "btnSaveTemp");
}

// Saving the dictionary happens in its own window, so the file answer is queued from inside that
// window. The references captured here need the act to run before this function returns.
void SaveDictionary(TMainFixture& f, const QTemporaryDir& dir) {
    InDictionary(f, [&](QDialog& dictionary) {
        f.prompts.ExpectFile(dir.filePath(QStringLiteral("saved.dic")));
        Click(dictionary, "btnSave");
    });
}

// Two templates of two elements each.
void AddTwoTemplates(TMainFixture& f, const QTemporaryDir& /*dir*/) {
    // Two of each are needed so that a move has a neighbour to pass and a delete leaves something
    // behind. Deleting the only template would lead to no question at all.
    f.AddTemplate({{0, "ВП"}, {1, "со"}});
    f.AddTemplate({{0, "РП"}, {1, "на"}});
}

// Element 1 of template 0 starts as "со". Passing "из" therefore makes a real change, while
// passing "со" confirms the dialog with nothing changed.
void EditElement(TMainFixture& f, const char* param) {
    f.ClickTemplate(0);
    f.ExpectElement(1, param);
    f.DoubleClickElement(1);
}

// Runs act in the dictionary window on the object or verb form at row 0 of the list named.
void OnFirstRow(TMainFixture& f, const char* list, const char* button, const std::function<void()>& answers) {
    InDictionary(f, [list, button, &answers](QDialog& dictionary) {
        QAbstractItemView* view = Control<QAbstractItemView>(dictionary, list);
        // The list must already hold an entry: on an empty model index(0, 0) is invalid and no row
        // would become current.
        view->setCurrentIndex(view->model()->index(0, 0));
        // The answers are queued last, just before the button that asks for them, and after the
        // answer that opened the dictionary window.
        answers();
        Click(dictionary, button);
    });
}

// Joins steps into one that runs them in the order given. The list is moved into the returned
// closure, so that closure owns it and can outlive this call. An empty list gives a step that does
// nothing, as "nothing done" uses.
TStep Steps(std::vector<TStep> steps) {
    return [steps = std::move(steps)](TMainFixture& f, const QTemporaryDir& dir) {
        for (const TStep& step : steps) {
            step(f, dir);
        }
    };
}

// One row of the closing test: Setup brings a new main window into some state, and Lost tells what
// closing it must then ask.
struct TCloseCase {
    const char* Name;
    TStep Setup;
    QString Lost; // the question's first sentence; empty: no question
};

// The table is built once, on first use, and its order stays fixed. closeQuestion_data passes just
// an index into it, and closeQuestion looks the case up again by that index.
const std::vector<TCloseCase>& CloseCases() {
    static const std::vector<TCloseCase> cases = {
        {"nothing done", Steps({}), {}},
        {"a template added", Steps({AddTemplate}), kTemplatesLost},
        {"an add of a template cancelled",
         [](TMainFixture& f, const QTemporaryDir&) {
             // The dialog is opened and dismissed, which shows that opening it alone does not
             // count as a change.
             f.prompts.ExpectModal(false);
             Click(f.main, "Button1");
         },
         {}},
        {"a verb form added", Steps({AddVerb}), kTemplatesLost},
        {"an object added", Steps({AddObject}), kObjectsLost},
        {"both changed", Steps({AddTemplate, AddObject}), kBothLost},
        {"templates saved", Steps({AddTemplate, AddVerb, SaveTemplates}), {}},
        {"the dictionary saved, the templates not", Steps({AddTemplate, AddObject, SaveDictionary}), kTemplatesLost},
        {"the templates saved, the dictionary not", Steps({AddObject, AddTemplate, SaveTemplates}), kObjectsLost},
        {"changed after the save", Steps({AddTemplate, SaveTemplates, AddVerb}), kTemplatesLost},
        // Every edit after a save counts, and only an edit that changes something.
        {"an element edited",
         Steps({AddTwoTemplates, SaveTemplates, [](TMainFixture& f, const QTemporaryDir&) { EditElement(f, "из"); }}),
         kTemplatesLost},
        {"an element edited to what it was",
         Steps({AddTwoTemplates, SaveTemplates, [](TMainFixture& f, const QTemporaryDir&) { EditElement(f, "со"); }}),
         {}},
        {"an element moved",
         Steps({AddTwoTemplates, SaveTemplates,
                [](TMainFixture& f, const QTemporaryDir&) {
                    // The first element moves below "со". The contents stay the same and just the
                    // order differs, which must still count as a change.
                    f.ClickTemplate(0);
                    f.ClickElement(0);
                    Click(f.main, "btnTempElDown");
                }}),
         kTemplatesLost},
        {"an element deleted",
         Steps({AddTwoTemplates, SaveTemplates,
                [](TMainFixture& f, const QTemporaryDir&) {
                    // "со" remains in the template after this, and the second template is
                    // untouched, so there is still work to lose.
                    f.ClickTemplate(0);
                    f.ClickElement(0);
                    Click(f.main, "btnDelTempEl");
                }}),
         kTemplatesLost},
        {"a template moved",
         Steps({AddTwoTemplates, SaveTemplates,
                [](TMainFixture& f, const QTemporaryDir&) {
                    f.ClickTemplate(0);
                    Click(f.main, "btnTempDown");
                }}),
         kTemplatesLost},
        {"a template deleted",
         Steps({AddTwoTemplates, SaveTemplates,
                [](TMainFixture& f, const QTemporaryDir&) {
                    // One of the two templates is left, so the question is still due. Compare the
                    // last case, where none is left.
                    f.ClickTemplate(0);
                    Click(f.main, "btnDelTemp");
                }}),
         kTemplatesLost},
        {"a verb form edited",
         Steps({AddTemplate, AddVerb, SaveTemplates,
                [](TMainFixture& f, const QTemporaryDir&) {
                    // "взять" becomes "брать", a different text, so the edit changes something.
                    OnFirstRow(f, "lstVerbs", "btnEditVerb", [&f] { f.prompts.ExpectText(U("брать")); });
                }}),
         kTemplatesLost},
        {"a verb form deleted",
         Steps({AddTemplate, AddVerb, SaveTemplates,
                [](TMainFixture& f, const QTemporaryDir&) {
                    // This removes the only verb form, and the deletion itself asks for
                    // confirmation. The template added in the setup keeps the set from being
                    // empty, which would suppress the question.
                    OnFirstRow(f, "lstVerbs", "btnDelVerb", [&f] { f.prompts.ExpectConfirm(true); });
                }}),
         kTemplatesLost},
        {"an object edited",
         Steps({AddObject, AddObject, SaveDictionary,
                [](TMainFixture& f, const QTemporaryDir&) {
                    // The base goes from "стол" to "стул". Confirming the dialog with the old text
                    // would not test a real change.
                    OnFirstRow(f, "lstItems", "btnEditItem", [&f] {
                        f.prompts.ExpectModal(
                            true, [](QDialog& item) { Control<QLineEdit>(item, "lbeBase")->setText(U("стул")); });
                    });
                }}),
         kObjectsLost},
        {"an object deleted",
         Steps({AddObject, AddObject, SaveDictionary,
                [](TMainFixture& f, const QTemporaryDir&) {
                    // The setup added two objects, so one survives the delete and the dictionary
                    // still has something to lose.
                    OnFirstRow(f, "lstItems", "btnDelItem", [&f] { f.prompts.ExpectConfirm(true); });
                }}),
         kObjectsLost},
        {"the only template deleted: nothing left to lose",
         [](TMainFixture& f, const QTemporaryDir& dir) {
             AddTemplate(f, dir);
             // No template is clicked first, so this relies on the newly added one being selected.
             // One added and one deleted leaves no templates and no verb forms, so no question is
             // expected although nothing was saved.
             Click(f.main, "btnDelTemp");
         },
         {}},
    };
    return cases;
}

} // namespace

// Tests queue answers on the scripted prompts of f_, act on the windows, then compare what was
// shown and what the model holds. The expected counts need a fresh f_ for each row: both rows of
// dictionaryLoadAsksFirst add one object and expect exactly one. The directory, in contrast, is
// shared by all tests.
class TestUnsavedWork final : public TMainWindowTest {
    Q_OBJECT

    QTemporaryDir dir_;

    void Run(const TStep& step) {
        step(*f_, dir_);
        // An answer left in the queue means that a prompt the step counted on did not appear, so
        // the state it was meant to set up is in doubt.
        QVERIFY2(f_->prompts.Done(), "a step left a prompt unanswered");
    }

private slots:
    // If the temporary directory could not be created, Qt Test skips the test functions instead of
    // letting the saves fail one by one.
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void closeQuestion_data() {
        QTest::addColumn<int>("index");
        for (std::size_t i = 0; i < CloseCases().size(); ++i) {
            QTest::newRow(CloseCases()[i].Name) << static_cast<int>(i);
        }
    }

    // Going back keeps the window open with everything in it; closing without saving closes it.
    // With nothing unsaved the window closes at once (the scripted prompts fail on any question).
    void closeQuestion() {
        QFETCH(int, index);
        const TCloseCase& c = CloseCases()[static_cast<std::size_t>(index)];
        // The window is shown before the setup because the checks below on isVisible() mean
        // something only for a window that was visible.
        f_->main.show();
        Run(c.Setup);
        if (c.Lost.isEmpty()) {
            QVERIFY(f_->main.close());
            return;
        }
        // This is a copy, not a reference, so the comparison after the refused close is against
        // the earlier state.
        const auto templates = f_->model.Command.Templates;
        f_->prompts.ExpectDiscard(false);
        QVERIFY(!f_->main.close());
        QVERIFY(f_->main.isVisible());
        QCOMPARE(f_->prompts.Shown().back().Text, c.Lost + kOnClose);
        QCOMPARE(f_->prompts.Shown().back().Title, U("Закрыть без сохранения"));
        QCOMPARE(f_->model.Command.Templates, templates);
        // The second close has to ask again: going back must not mark the work as saved.
        f_->prompts.ExpectDiscard(true);
        QVERIFY(f_->main.close());
        QVERIFY(!f_->main.isVisible());
    }

    // Loading a template file over unsaved templates asks before the file dialog opens; going back
    // opens no dialog (the scripted prompts would fail on one) and changes nothing.
    void templateLoadAsksFirst_data() {
        QTest::addColumn<bool>("proceed");
        QTest::newRow("go back") << false;
        QTest::newRow("load without saving") << true;
    }
    void templateLoadAsksFirst() {
        QFETCH(bool, proceed);
        Run(Steps({AddTemplate, AddVerb}));
        const auto command = f_->model.Command;
        f_->prompts.ExpectDiscard(proceed);
        if (proceed) {
            // The file dialog is answered with no file, so nothing is loaded in the proceeding row
            // either and both rows can share the comparisons at the end.
            f_->prompts.ExpectFile(std::nullopt);
        }
        Click(f_->main, "Button12");
        // The last prompt shown differs by row: after going on it is the file dialog, which
        // follows the question; after going back it is the question itself.
        QCOMPARE(f_->prompts.Shown().back().Text,
                 proceed ? QStringLiteral("dlgOpen")
                         : kTemplatesLost + U(" Если загрузить другой файл шаблонов, изменения будут потеряны."));
        QCOMPARE(f_->model.Command.Templates, command.Templates);
        QCOMPARE(f_->model.Command.Verbs, command.Verbs);
    }

    // Qt Test finds a data function by the name of its test, so sharing the rows takes this
    // forwarding function.
    void dictionaryLoadAsksFirst_data() { templateLoadAsksFirst_data(); }
    void dictionaryLoadAsksFirst() {
        QFETCH(bool, proceed);
        Run(Steps({AddObject}));
        InDictionary(*f_, [&](QDialog& dictionary) {
            f_->prompts.ExpectDiscard(proceed);
            if (proceed) {
                f_->prompts.ExpectFile(std::nullopt);
            }
            Click(dictionary, "btnLoad");
        });
        const auto& shown = f_->prompts.Shown();
        // When the load proceeds, the file dialog is the last entry and the question the one
        // before it, hence 2 back from the end; otherwise the question is last, hence 1.
        QCOMPARE(shown[shown.size() - (proceed ? 2 : 1)].Text,
                 kObjectsLost + U(" Если загрузить другой словарь, изменения будут потеряны."));
        QCOMPARE(shown[shown.size() - (proceed ? 2 : 1)].Title, U("Загрузить без сохранения"));
        QCOMPARE(f_->model.ItemList.size(), std::size_t{1});
    }

    // A load of the other kind of file neither asks nor counts, nor does a load that fails; a
    // load that goes through does.
    void eachKindIsTrackedOnItsOwn() {
        // The dictionary is saved with one object and then gets a second, so saved.dic holds one
        // while the model holds two. The templates are saved last and are unchanged from then on.
        Run(Steps({AddTemplate, AddObject, SaveDictionary, AddObject, SaveTemplates}));
        const auto loadDictionary = [this](const char* name, bool fails) {
            InDictionary(*f_, [this, name, fails](QDialog& dictionary) {
                // Both loads expect the question. For the second one this proves that neither the
                // failed load nor the template load in between cleared the dictionary's unsaved
                // state.
                f_->prompts.ExpectDiscard(true);
                f_->prompts.ExpectFile(dir_.filePath(QString::fromLatin1(name)));
                if (fails) {
                    f_->prompts.ExpectError();
                }
                Click(dictionary, "btnLoad");
            });
        };
        loadDictionary("missing.dic", true);
        // The failed load must leave both objects in place.
        QCOMPARE(f_->model.ItemList.size(), std::size_t{2});
        f_->prompts.ExpectFile(dir_.filePath(QStringLiteral("saved.tem")));
        Click(f_->main, "Button12"); // the templates were saved: no question
        loadDictionary("saved.dic", false);
        QCOMPARE(f_->model.ItemList.size(), std::size_t{1});
        // No discard answer is queued: after the successful load neither kind has unsaved changes,
        // so closing must not ask.
        QVERIFY(f_->main.close());
    }

    // The real question box: it names the loss, offers "Вернуться" (the default, also Esc) and the
    // caption given for going on.
    void realQuestionBox_data() {
        // A key of 0 stands for no key press; that row clicks the button for going on instead.
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("proceed");
        QTest::newRow("Enter goes back") << int{Qt::Key_Return} << false;
        QTest::newRow("Esc goes back") << int{Qt::Key_Escape} << false;
        QTest::newRow("the other button goes on") << 0 << true;
    }
    void realQuestionBox() {
        QFETCH(int, key);
        QFETCH(bool, proceed);
        TQtPrompts real;
        QStringList captions;
        QString text;
        // ConfirmDiscard blocks until the box is answered, so the answer is scheduled beforehand
        // and runs in the box's own event loop. The locals captured by reference are still alive
        // then.
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr);
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Text and captions are copied out while the box is still open, and compared after it
            // has closed.
            text = box->text();
            for (QAbstractButton* button : box->buttons()) {
                captions << button->text();
            }
            if (key != 0) {
                QTest::keyClick(box, static_cast<Qt::Key>(key));
            } else {
                for (QAbstractButton* button : box->buttons()) {
                    if (button->text() == U("Закрыть без сохранения")) {
                        button->click();
                    }
                }
            }
        });
        QCOMPARE(real.ConfirmDiscard(nullptr, {kBothLost, U("Закрыть без сохранения")}), proceed);
        QCOMPARE(text, kBothLost);
        // The order of buttons in a message box depends on the platform style, so the captions are
        // sorted before they are compared.
        captions.sort();
        QCOMPARE(captions, (QStringList{U("Вернуться"), U("Закрыть без сохранения")}));
    }
};

QTEST_MAIN(TestUnsavedWork)
#include "tst_unsaved_work.moc"
