// The dictionary window: its two lists mirror ItemList and Command.Verbs row for row; the object
// and verb commands, the file commands and the fixed rules for its buttons.
#include "morphology/verb_forms.h"
#include "storage/dictionary_file.h"
#include "storage/storage_error.h"
#include "storage/template_file.h"
#include "tests/ui_dictionary/window_test_support.h"
#include "ui/item_list_model.h"
#include "ui/untDictionary.h"
#include "ui/untItem.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace veltron;
using namespace veltron::testing;

Q_DECLARE_METATYPE(veltron::TItem)

namespace {

TItem Item(std::initializer_list<std::pair<std::size_t, const char*>> texts) {
    TItem item{};
    for (const auto& [slot, utf8] : texts) {
        item[slot] = B(utf8);
    }
    return item;
}

TItem Book() {
    return Item({{0, "красн"}, {1, "ая"}, {4, "ую"}, {7, "книг"}, {8, "а"}, {11, "у"}});
}
TItem Table() {
    return Item({{7, "стол"}, {9, "а"}});
}
TItem Numbered(std::size_t number) {
    TItem item = Table();
    item[7] += std::to_string(number);
    return item;
}

// Puts the values into the item dialog through its own edits, tab by tab.
void FillItemDialog(QDialog& dialog, const TItem& values) {
    auto& item = dynamic_cast<TfrmItem&>(dialog);
    for (int tab : {TfrmItem::kPrefixTab, TfrmItem::kMainWordTab}) {
        Control<QTabWidget>(item, "tbcWord")->setCurrentIndex(tab);
        for (std::size_t k = 0; k < TfrmItem::kEditCount; ++k) {
            ItemEdit(item, k)->setText(Q(values[static_cast<std::size_t>(tab) * TfrmItem::kEditCount + k]));
        }
    }
}

// A double click on the empty part of a list, below its rows.
void DoubleClickBelowRows(QAbstractItemView& list) {
    QWidget* viewport = list.viewport();
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(viewport->width() / 2, viewport->height() - 3));
}

} // namespace

class TDictionaryWindowTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<TModel> model_;
    std::unique_ptr<TUnsavedWork> unsaved_;
    TScriptedPrompts prompts_;
    std::unique_ptr<TfrmDictionary> window_;
    std::unique_ptr<TfrmItem> item_;
    std::unique_ptr<QTemporaryDir> dir_;

    QString PathOf(const QString& name) const { return dir_->filePath(name); }

    QString WriteDictionary(const QString& name, std::size_t count) {
        const QString path = PathOf(name);
        if (count == 0) {
            QFile file(path);
            file.open(QIODevice::WriteOnly); // a dictionary file of 0 bytes
            return path;
        }
        TItemList items;
        for (std::size_t i = 0; i < count; ++i) {
            items.Add(Numbered(i));
        }
        SaveDictionaryFile(items, QFile::encodeName(path).toStdString());
        return path;
    }

    // The five buttons that the rules switch: "+" enabled, "-" disabled, in the order btnEditItem,
    // btnDelItem, btnSave, btnEditVerb, btnDelVerb.
    QString ButtonStates() const {
        QString states;
        for (const QPushButton* button :
             {Control<QPushButton>(*window_, "btnEditItem"), Control<QPushButton>(*window_, "btnDelItem"),
              Control<QPushButton>(*window_, "btnSave"), Control<QPushButton>(*window_, "btnEditVerb"),
              Control<QPushButton>(*window_, "btnDelVerb")}) {
            states += button->isEnabled() ? QLatin1Char('+') : QLatin1Char('-');
        }
        return states;
    }

    // Both lists show their model lists row for row.
    void VerifyMirrors() const {
        QStringList objects;
        for (const TItem& item : model_->ItemList.ToVector()) {
            objects << Q(ItemRowText(item));
        }
        QCOMPARE(Rows(*Control<QListView>(*window_, "lstItems")), objects);
        QStringList verbs;
        for (const std::string& verb : model_->Command.Verbs) {
            verbs << Q(verb);
        }
        QCOMPARE(Rows(*Control<QListWidget>(*window_, "lstVerbs")), verbs);
    }

    void AddObject(const TItem& values) {
        prompts_.ExpectModal(true, [values](QDialog& dialog) { FillItemDialog(dialog, values); });
        Click(*window_, "Button1");
    }

    // Whether adding this text offers the forms of an infinitive (AddVerb takes the infinitive alone).
    static bool OffersForms(const QString& typed) {
        const std::string verb = ToCp1251(typed.trimmed().toLower());
        const morphology::TVerbResult result = morphology::VerbForms(verb);
        return !typed.contains(QLatin1Char('\t')) && !result.Refusal && !result.Verbs.front().Guessed;
    }

    void AddVerb(const QString& text) {
        prompts_.ExpectText(text);
        if (OffersForms(text)) {
            prompts_.ExpectModal(true, [](QDialog& offer) { Click(offer, "btnCancel"); }); // «Не добавлять»
        }
        Click(*window_, "Button5");
    }

    // The last one-line prompt shown.
    const TScriptedPrompts::TShown& LastTextPrompt() const {
        const auto& shown = prompts_.Shown();
        return *std::find_if(shown.rbegin(), shown.rend(),
                             [](const auto& s) { return s.Kind == TScriptedPrompts::TKind::AskText; });
    }

    void LoadVerbsFromTemplateFile(const std::vector<std::string>& verbs) {
        TCommand written;
        written.Verbs = verbs;
        const std::string path = QFile::encodeName(PathOf(QStringLiteral("verbs.tem"))).toStdString();
        SaveTemplateFile(written, path);
        LoadTemplateFile(model_->Command, path);
        window_->UpdateVerbsList();
    }

    // A click of the user's on a row.
    void ClickRow(QAbstractItemView& list, int row) {
        const QRect rect = list.visualRect(list.model()->index(row, 0));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rect.center());
    }

    void Run(const QString& command) {
        if (command == QLatin1String("addItem")) {
            AddObject(Book());
        } else if (command == QLatin1String("cancelAdd")) {
            prompts_.ExpectModal(false);
            Click(*window_, "Button1");
        } else if (command == QLatin1String("editItem")) {
            prompts_.ExpectModal(true, [](QDialog& dialog) { FillItemDialog(dialog, Table()); });
            Click(*window_, "btnEditItem");
        } else if (command == QLatin1String("delItem")) {
            prompts_.ExpectConfirm(true);
            Click(*window_, "btnDelItem");
        } else if (command == QLatin1String("delItemNo")) {
            prompts_.ExpectConfirm(false);
            Click(*window_, "btnDelItem");
        } else if (command == QLatin1String("delItemUnselected")) {
            Click(*window_, "btnDelItem"); // no row selected: no question, nothing happens
        } else if (command == QLatin1String("editVerbUnselected")) {
            ClickDisabled(*window_, "btnEditVerb");
        } else if (command == QLatin1String("delVerbUnselected")) {
            ClickDisabled(*window_, "btnDelVerb");
        } else if (command == QLatin1String("clickItem0")) {
            ClickRow(*Control<QListView>(*window_, "lstItems"), 0);
        } else if (command.startsWith(QLatin1String("load"))) {
            if (unsaved_->ObjectsUnsaved()) {
                prompts_.ExpectDiscard(true); // over unsaved objects the user goes on without saving
            }
            if (command == QLatin1String("loadMissing")) {
                prompts_.ExpectFile(PathOf(QStringLiteral("missing.dic")));
                prompts_.ExpectError();
            } else {
                prompts_.ExpectFile(WriteDictionary(QStringLiteral("objects.dic"), command.mid(4).toULongLong()));
            }
            Click(*window_, "btnLoad");
        } else if (command == QLatin1String("save")) {
            prompts_.ExpectFile(PathOf(QStringLiteral("saved.dic")));
            Click(*window_, "btnSave");
        } else if (command == QLatin1String("addVerb")) {
            AddVerb(QStringLiteral("взять"));
        } else if (command == QLatin1String("addVerbForm")) {
            AddVerb(QStringLiteral("возьми"));
        } else if (command == QLatin1String("addBlankVerb")) {
            prompts_.ExpectText(QStringLiteral("  "));
            prompts_.ExpectError();
            Click(*window_, "Button5");
        } else if (command == QLatin1String("editVerb")) {
            prompts_.ExpectText(QStringLiteral("брать"));
            Click(*window_, "btnEditVerb");
        } else if (command == QLatin1String("delVerb")) {
            prompts_.ExpectConfirm(true);
            Click(*window_, "btnDelVerb");
        } else if (command.startsWith(QLatin1String("templateLoad"))) {
            LoadVerbsFromTemplateFile(std::vector<std::string>(command.mid(12).toULongLong(), B("идти")));
        } else if (command == QLatin1String("info")) {
            prompts_.ExpectInformation();
            Click(*window_, "SpeedButton1");
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown command ") + command));
        }
    }

private slots:
    void init() {
        model_ = std::make_unique<TModel>();
        unsaved_ = std::make_unique<TUnsavedWork>(*model_);
        prompts_.Reset();
        window_ = std::make_unique<TfrmDictionary>(*model_, *unsaved_, prompts_);
        item_ = std::make_unique<TfrmItem>(model_->CurrentItem, prompts_);
        window_->SetItemDialog(item_.get());
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
    }

    void cleanup() {
        const QString problems = LeftOver(prompts_);
        item_.reset();
        window_.reset();
        model_.reset();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void startsAsGiven() {
        QCOMPARE(window_->windowTitle(), QStringLiteral("Словарь"));
        QCOMPARE(window_->size(), QSize(482, 385));
        QCOMPARE(Control<QGroupBox>(*window_, "GroupBox1")->title(), QStringLiteral("Предметы"));
        QCOMPARE(Control<QGroupBox>(*window_, "GroupBox2")->title(), QStringLiteral("Глагол"));
        const std::pair<QPushButton*, QString> captions[] = {
            {Control<QPushButton>(*window_, "Button1"), QStringLiteral("Добавить...")},
            {Control<QPushButton>(*window_, "btnEditItem"), QStringLiteral("Изменить...")},
            {Control<QPushButton>(*window_, "btnDelItem"), QStringLiteral("Удалить")},
            {Control<QPushButton>(*window_, "Button5"), QStringLiteral("Добавить")},
            {Control<QPushButton>(*window_, "btnEditVerb"), QStringLiteral("Изменить")},
            {Control<QPushButton>(*window_, "btnDelVerb"), QStringLiteral("Удалить")},
            {Control<QPushButton>(*window_, "btnSave"), QStringLiteral("Сохранить...")},
            {Control<QPushButton>(*window_, "btnLoad"), QStringLiteral("Загрузить...")},
            {Control<QPushButton>(*window_, "Button7"), QStringLiteral("Закрыть")}};
        for (const auto& [button, caption] : captions) {
            QCOMPARE(button->text(), caption);
            QCOMPARE(window_->findChild<QPushButton*>(button->objectName()), button);
        }
        QCOMPARE(Control<QPushButton>(*window_, "btnSave")->toolTip(), QStringLiteral("Сохраняет список предметов"));
        QCOMPARE(Control<QPushButton>(*window_, "btnLoad")->toolTip(), QStringLiteral("Загружает список предметов"));
        QCOMPARE(Control<QToolButton>(*window_, "SpeedButton1")->text(), QString());
        QCOMPARE(Control<QToolButton>(*window_, "SpeedButton1")->focusPolicy(), Qt::NoFocus);
        QVERIFY(!Control<QToolButton>(*window_, "SpeedButton1")->icon().isNull());
        QCOMPARE(ButtonStates(), QStringLiteral("-----"));
        QCOMPARE(Control<QListView>(*window_, "lstItems")->model()->rowCount(), 0);
        QCOMPARE(Control<QListWidget>(*window_, "lstVerbs")->count(), 0);
        for (const QAbstractItemView* list :
             {static_cast<QAbstractItemView*>(Control<QListView>(*window_, "lstItems")),
              static_cast<QAbstractItemView*>(Control<QListWidget>(*window_, "lstVerbs"))}) {
            QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
            QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
        }
    }

    // Both groups' frames run around their lists and buttons, which keep their places 16 px below the
    // groups' tops, close under the captions: the frame's top line is drawn above them.
    void groupFramesHoldTheirControls() {
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        for (const char* name : {"GroupBox1", "GroupBox2"}) {
            auto* group = Control<QGroupBox>(*window_, name);
            int firstControl = group->height();
            for (const QWidget* control : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                firstControl = std::min(firstControl, control->y());
            }
            QCOMPARE(firstControl, 16);
            // Right of the caption and of every control's column: only the frame is drawn there.
            const QImage image = group->grab().toImage();
            const int x = group->width() - 4;
            int line = -1;
            for (int y = 1; y < firstControl && line < 0; ++y) {
                if (image.pixelColor(x, y) != image.pixelColor(x, 0)) {
                    line = y;
                }
            }
            QVERIFY2(line > 0, name);
        }
        window_->reject();
    }

    void tabOrder() {
        QCOMPARE(TabOrder(Control<QPushButton>(*window_, "Button1")),
                 (QStringList{"Button1", "btnEditItem", "lstItems", "btnDelItem", "Button5", "btnEditVerb", "lstVerbs",
                              "btnDelVerb", "Button7", "btnSave", "btnLoad"}));
    }

    // Each file button shows its own dialog (how they are set up is checked with the template editor's).
    void eachFileButtonShowsItsDialog() {
        AddObject(Book());
        prompts_.ExpectFile(std::nullopt);
        Click(*window_, "btnSave");
        prompts_.ExpectDiscard(true);
        prompts_.ExpectFile(std::nullopt);
        Click(*window_, "btnLoad");
        QCOMPARE(prompts_.Shown()[1].Text, QStringLiteral("dlgSave"));
        QCOMPARE(prompts_.Shown()[3].Text, QStringLiteral("dlgLoad"));
        QCOMPARE(model_->ItemList.size(), std::size_t{1});
    }

    // The five switched buttons after each command of a sequence.
    void buttonStates_data() {
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QStringList>("states");
        const auto row = [](const char* name, QStringList commands, QStringList states) {
            QTest::newRow(name) << commands << states;
        };
        row("add an object, delete it", {"addItem", "delItem"}, {"+++--", "-----"});
        row("deletion not confirmed", {"addItem", "delItemNo"}, {"+++--", "+++--"});
        row("cancelled add", {"cancelAdd", "addItem", "cancelAdd"}, {"-----", "+++--", "+++--"});
        row("edit and save", {"addItem", "editItem", "save"}, {"+++--", "+++--", "+++--"});
        row("two adds, two deletions", {"addItem", "addItem", "delItem", "delItem"},
            {"+++--", "+++--", "+++--", "-----"});
        row("load objects", {"load3", "delItem", "clickItem0"}, {"+++--", "+++--", "+++--"});
        row("load into an empty window reads nothing", {"load0"}, {"-----"});
        row("load of nothing leaves the buttons", {"load2", "load0", "delItemUnselected"}, {"+++--", "+++--", "+++--"});
        row("failed load, empty window", {"loadMissing"}, {"-----"});
        row("failed load after an add", {"addItem", "loadMissing"}, {"+++--", "+++--"});
        row("add a verb, delete it", {"addVerb", "delVerb"}, {"---++", "-----"});
        row("two verbs", {"addVerb", "addVerbForm", "editVerb", "delVerb", "delVerb"},
            {"---++", "---++", "---++", "---++", "-----"});
        row("blank verb refused", {"addBlankVerb", "addVerb", "addBlankVerb"}, {"-----", "---++", "---++"});
        row("template load leaves disabled verb buttons", {"templateLoad2", "editVerbUnselected", "delVerbUnselected"},
            {"-----", "-----", "-----"});
        row("template load leaves enabled verb buttons", {"addVerb", "templateLoad0", "templateLoad3"},
            {"---++", "---++", "---++"});
        row("information", {"info", "addItem", "addVerb", "info"}, {"-----", "+++--", "+++++", "+++++"});
    }
    void buttonStates() {
        QFETCH(QStringList, commands);
        QFETCH(QStringList, states);
        QCOMPARE(commands.size(), states.size());
        for (qsizetype i = 0; i < commands.size(); ++i) {
            Run(commands[i]);
            QVERIFY2(prompts_.Failures().isEmpty(), qPrintable(prompts_.Failures().join(QLatin1Char('\n'))));
            QCOMPARE(ButtonStates(), states[i]);
            for (const QWidget* always : std::initializer_list<const QWidget*>{
                     Control<QPushButton>(*window_, "Button1"), Control<QPushButton>(*window_, "Button5"),
                     Control<QToolButton>(*window_, "SpeedButton1"), Control<QPushButton>(*window_, "btnLoad"),
                     Control<QPushButton>(*window_, "Button7")}) {
                QVERIFY(always->isEnabled());
            }
            VerifyMirrors();
        }
    }

    void rowText_data() {
        QTest::addColumn<TItem>("item");
        QTest::addColumn<QString>("row");
        QTest::newRow("prefix and main word") << Book() << QStringLiteral("красная книга");
        QTest::newRow("no prefix") << Item({{7, "стол"}, {9, "а"}}) << QStringLiteral(" стол");
        QTest::newRow("only endings count in the nominative") << Item({{1, "ый"}, {8, "а"}}) << QStringLiteral("ый а");
        QTest::newRow("empty") << TItem{} << QStringLiteral(" ");
    }
    void rowText() {
        QFETCH(TItem, item);
        QFETCH(QString, row);
        TItemList items;
        items.Add(item);
        const QString path = PathOf(QStringLiteral("one.dic"));
        SaveDictionaryFile(items, QFile::encodeName(path).toStdString());
        prompts_.ExpectFile(path);
        Click(*window_, "btnLoad");
        QCOMPARE(Rows(*Control<QListView>(*window_, "lstItems")), QStringList{row});
        QCOMPARE(SelectedRow(*Control<QListView>(*window_, "lstItems")), 0);
    }

    // The object list's model keeps the rules a view relies on through every kind of change; its
    // own index() answers no row, column or parent that the model does not hold.
    void itemListModelKeepsTheModelRules() {
        TModel objects;
        objects.ItemList.Add(Book());
        TModelEditor editor(objects);
        TItemListModel model(editor);
        const QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.Add(Numbered(1));
        model.Replace(0, Numbered(2));
        model.Remove(1);
        TItemList loaded;
        loaded.Add(Numbered(3));
        loaded.Add(Numbered(4));
        model.ReplaceAll(std::move(loaded));
        QVERIFY(model.index(1).isValid());
        QVERIFY(!model.index(2).isValid());
        QVERIFY(!model.index(-1).isValid());
        QVERIFY(!model.index(0, 1).isValid());
        QVERIFY(!model.index(0, 0, model.index(0)).isValid());
        model.ReplaceAll(TItemList{});
        QVERIFY(!model.index(0).isValid());
    }

    // Deleting a row selects the one that followed it, or the new last row.
    void deletionReselects_data() {
        QTest::addColumn<bool>("verbs");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("deleted");
        QTest::addColumn<int>("selected");
        for (const bool verbs : {false, true}) {
            const char* list = verbs ? "verbs" : "objects";
            QTest::addRow("%s: middle of three", list) << verbs << 3 << 1 << 1;
            QTest::addRow("%s: first of three", list) << verbs << 3 << 0 << 0;
            QTest::addRow("%s: last of three", list) << verbs << 3 << 2 << 1;
            QTest::addRow("%s: only row", list) << verbs << 1 << 0 << -1;
        }
    }
    void deletionReselects() {
        QFETCH(bool, verbs);
        QFETCH(int, count);
        QFETCH(int, deleted);
        QFETCH(int, selected);
        QAbstractItemView& list = verbs ? static_cast<QAbstractItemView&>(*Control<QListWidget>(*window_, "lstVerbs"))
                                        : static_cast<QAbstractItemView&>(*Control<QListView>(*window_, "lstItems"));
        QStringList remaining;
        for (int i = 0; i < count; ++i) {
            if (verbs) {
                AddVerb(QStringLiteral("глагол%1").arg(i));
            } else {
                AddObject(Numbered(static_cast<std::size_t>(i)));
            }
            if (i != deleted) {
                remaining << Rows(list).constLast();
            }
        }
        ClickRow(list, deleted);
        QCOMPARE(SelectedRow(list), deleted);
        prompts_.ExpectConfirm(true);
        verbs ? Click(*window_, "btnDelVerb") : Click(*window_, "btnDelItem");
        QCOMPARE(prompts_.Shown().back().Text, verbs ? QStringLiteral("Вы действительно хотите удалить эту форму?")
                                                     : QStringLiteral("Вы действительно хотите удалить эту запись?"));
        QCOMPARE(Rows(list), remaining);
        VerifyMirrors();
        QCOMPARE(SelectedRow(list), selected);
        QCOMPARE(ButtonStates(), selected < 0 ? QStringLiteral("-----")
                                 : verbs      ? QStringLiteral("---++")
                                              : QStringLiteral("+++--"));
    }

    void deletionWithoutSelectionOrConfirmationChangesNothing() {
        AddObject(Book());
        AddVerb(QStringLiteral("взять"));
        prompts_.ExpectConfirm(false);
        Click(*window_, "btnDelItem");
        prompts_.ExpectConfirm(false);
        Click(*window_, "btnDelVerb");
        QCOMPARE(model_->ItemList.size(), std::size_t{1});
        QCOMPARE(model_->Command.Verbs.size(), std::size_t{1});
        QCOMPARE(SelectedRow(*Control<QListView>(*window_, "lstItems")), 0);
        QCOMPARE(SelectedRow(*Control<QListWidget>(*window_, "lstVerbs")), 0);

        Control<QListView>(*window_, "lstItems")->clearSelection();
        Control<QListWidget>(*window_, "lstVerbs")->clearSelection();
        Click(*window_, "btnDelItem"); // no question is asked
        Click(*window_, "btnDelVerb");
        Click(*window_, "btnEditItem");
        Click(*window_, "btnEditVerb");
        DoubleClickBelowRows(*Control<QListView>(*window_, "lstItems"));
        DoubleClickBelowRows(*Control<QListWidget>(*window_, "lstVerbs"));
        QCOMPARE(model_->ItemList.size(), std::size_t{1});
        QCOMPARE(model_->Command.Verbs.size(), std::size_t{1});
    }

    void editingAnObject() {
        AddObject(Book());
        AddObject(Table());
        ClickRow(*Control<QListView>(*window_, "lstItems"), 0);
        prompts_.ExpectModal(true, [this](QDialog&) {
            QCOMPARE(Slots(model_->CurrentItem), Slots(Book())); // the selected object was copied in
            Control<QTabWidget>(*item_, "tbcWord")->setCurrentIndex(TfrmItem::kPrefixTab);
            Control<QLineEdit>(*item_, "lbeIp")->setText(QStringLiteral("ую"));
        });
        Click(*window_, "btnEditItem");
        TItem edited = Book();
        edited[1] = B("ую");
        QCOMPARE(Slots(model_->ItemList[0]), Slots(edited));
        QCOMPARE(Slots(model_->ItemList[1]), Slots(Table()));
        QCOMPARE(Rows(*Control<QListView>(*window_, "lstItems")),
                 (QStringList{QStringLiteral("красную книга"), QStringLiteral(" стол")}));
        QCOMPARE(SelectedRow(*Control<QListView>(*window_, "lstItems")), 0);

        // A double click on a row edits that row.
        const QRect second = Control<QListView>(*window_, "lstItems")
                                 ->visualRect(Control<QListView>(*window_, "lstItems")->model()->index(1, 0));
        prompts_.ExpectModal(true, [](QDialog& dialog) {
            auto& item = dynamic_cast<TfrmItem&>(dialog);
            Control<QTabWidget>(item, "tbcWord")->setCurrentIndex(TfrmItem::kMainWordTab);
            Control<QLineEdit>(item, "lbeBase")->setText(QStringLiteral("стул"));
        });
        QTest::mouseDClick(Control<QListView>(*window_, "lstItems")->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(model_->ItemList[1][7], B("стул"));
        QCOMPARE(Rows(*Control<QListView>(*window_, "lstItems")).constLast(), QStringLiteral(" стул"));
        QCOMPARE(SelectedRow(*Control<QListView>(*window_, "lstItems")), 1);
    }

    // A cancelled edit leaves the object alone; the next add starts from the cancelled values.
    void addAfterCancelledEditStartsFromTheCancelledValues() {
        AddObject(Book());
        TItem cancelled = Book();
        cancelled[7] = B("тетрад");
        cancelled[8] = B("ь");
        prompts_.ExpectModal(false, [cancelled](QDialog& dialog) { FillItemDialog(dialog, cancelled); });
        Click(*window_, "btnEditItem");
        QCOMPARE(Slots(model_->ItemList[0]), Slots(Book()));
        QCOMPARE(Rows(*Control<QListView>(*window_, "lstItems")), QStringList{QStringLiteral("красная книга")});

        prompts_.ExpectModal(true, [](QDialog& dialog) {
            QCOMPARE(Control<QLineEdit>(dialog, "lbeBase")->text(), QStringLiteral("тетрад"));
        });
        Click(*window_, "Button1");
        QCOMPARE(model_->ItemList.size(), std::size_t{2});
        QCOMPARE(Slots(model_->ItemList[1]), Slots(cancelled));
        QCOMPARE(SelectedRow(*Control<QListView>(*window_, "lstItems")), 1);
    }

    void twoAcceptedAddsGiveTwoIdenticalRows() {
        AddObject(Book());
        prompts_.ExpectModal(true); // accepted without a change
        Click(*window_, "Button1");
        QCOMPARE(model_->ItemList.size(), std::size_t{2});
        QCOMPARE(Slots(model_->ItemList[0]), Slots(model_->ItemList[1]));
        QCOMPARE(Rows(*Control<QListView>(*window_, "lstItems")),
                 (QStringList{QStringLiteral("красная книга"), QStringLiteral("красная книга")}));
        QCOMPARE(SelectedRow(*Control<QListView>(*window_, "lstItems")), 1);

        // Each object is a copy of its own: editing the buffer afterwards changes neither.
        model_->CurrentItem[7] = B("другое");
        QCOMPARE(model_->ItemList[0][7], B("книг"));
    }

    void addingAVerb_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::newRow("spaces around") << QStringLiteral("  Взять ") << QStringLiteral("взять");
        QTest::newRow("capitals") << QStringLiteral("ОТКРЫТЬ") << QStringLiteral("открыть");
        QTest::newRow("Ё and the other pairs") << QStringLiteral("ЁЖ ЇІЎ") << QStringLiteral("ёж їіў");
        QTest::newRow("inner spaces stay") << QStringLiteral(" взять  вещь ") << QStringLiteral("взять  вещь");
        QTest::newRow("a tab is no space") << QStringLiteral("\tВзять ") << QStringLiteral("\tвзять");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("spaces only") << QStringLiteral("    ") << QString();
    }
    void addingAVerb() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        AddVerb(QStringLiteral("первый"));
        prompts_.ExpectText(typed);
        if (stored.isEmpty()) {
            prompts_.ExpectError();
        } else if (OffersForms(typed)) {
            prompts_.ExpectModal(true, [](QDialog& offer) { Click(offer, "btnCancel"); }); // the infinitive alone
        }
        Click(*window_, "Button5");
        const TScriptedPrompts::TShown& prompt = prompts_.Shown()[1];
        QCOMPARE(prompt.Title, QStringLiteral("Форма глагола"));
        QCOMPARE(prompt.Text, QStringLiteral("Форма глагола (команды)"));
        QCOMPARE(prompt.Initial, QString());
        if (stored.isEmpty()) {
            QCOMPARE(prompts_.Shown().back().Text, QStringLiteral("Неверный формат"));
            QCOMPARE(model_->Command.Verbs, std::vector<std::string>{B("первый")});
            QCOMPARE(SelectedRow(*Control<QListWidget>(*window_, "lstVerbs")), 0);
        } else {
            QCOMPARE(model_->Command.Verbs, (std::vector<std::string>{B("первый"), ToCp1251(stored)}));
            QCOMPARE(SelectedRow(*Control<QListWidget>(*window_, "lstVerbs")), 1);
        }
        VerifyMirrors();
    }

    void editingAVerb_data() {
        QTest::addColumn<std::optional<QString>>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("kept as typed, trimmed") << std::optional(QStringLiteral(" Брать")) << QStringLiteral("Брать");
        QTest::newRow("spaces only") << std::optional(QStringLiteral("   ")) << QStringLiteral("взять");
        QTest::newRow("cancelled") << std::optional<QString>() << QStringLiteral("взять");
    }
    void editingAVerb() {
        QFETCH(std::optional<QString>, typed);
        QFETCH(QString, stored);
        AddVerb(QStringLiteral("идти"));
        AddVerb(QStringLiteral("взять"));
        AddVerb(QStringLiteral("нести"));
        ClickRow(*Control<QListWidget>(*window_, "lstVerbs"), 1);
        prompts_.ExpectText(typed);
        if (typed && typed->trimmed().isEmpty()) {
            prompts_.ExpectError();
        }
        Click(*window_, "btnEditVerb");
        QCOMPARE(LastTextPrompt().Initial, QStringLiteral("взять"));
        QCOMPARE(LastTextPrompt().Title, QStringLiteral("Форма глагола"));
        QCOMPARE(model_->Command.Verbs, (std::vector<std::string>{B("идти"), ToCp1251(stored), B("нести")}));
        QCOMPARE(SelectedRow(*Control<QListWidget>(*window_, "lstVerbs")), 1);
        VerifyMirrors();
    }

    // After a template file load the verb list shows the loaded forms, none selected; the verb
    // buttons stay as they were, so only a double click edits a form.
    void templateFileLoadRefillsTheVerbList() {
        AddVerb(QStringLiteral("взять"));
        LoadVerbsFromTemplateFile({B("Открыть"), B("отопри")});
        QCOMPARE(Rows(*Control<QListWidget>(*window_, "lstVerbs")),
                 (QStringList{QStringLiteral("Открыть"), QStringLiteral("отопри")}));
        QCOMPARE(SelectedRow(*Control<QListWidget>(*window_, "lstVerbs")), -1);
        QCOMPARE(ButtonStates(), QStringLiteral("---++"));
        Click(*window_, "btnEditVerb"); // no row selected: nothing happens
        Click(*window_, "btnDelVerb");
        QCOMPARE(model_->Command.Verbs.size(), std::size_t{2});

        init(); // a fresh window: the verb buttons were never enabled
        LoadVerbsFromTemplateFile({B("Открыть"), B("отопри")});
        QCOMPARE(ButtonStates(), QStringLiteral("-----"));
        const QRect first = Control<QListWidget>(*window_, "lstVerbs")
                                ->visualRect(Control<QListWidget>(*window_, "lstVerbs")->model()->index(0, 0));
        prompts_.ExpectText(QStringLiteral("открой"));
        QTest::mouseDClick(Control<QListWidget>(*window_, "lstVerbs")->viewport(), Qt::LeftButton, {}, first.center());
        QCOMPARE(prompts_.Shown().back().Initial, QStringLiteral("Открыть"));
        QCOMPARE(model_->Command.Verbs, (std::vector<std::string>{B("открой"), B("отопри")}));
        QCOMPARE(ButtonStates(), QStringLiteral("-----"));
        VerifyMirrors();
    }

    // An infinitive the dictionary knows brings its other forms, each ticked; those the author
    // unticks, and those already listed, are not added.
    void addingAnInfinitiveOffersItsForms() {
        AddVerb(QStringLiteral("возьми"));
        prompts_.ExpectText(QStringLiteral("Взять"));
        prompts_.ExpectModal(true, [](QDialog& offer) {
            QCOMPARE(offer.objectName(), QStringLiteral("frmVerbForms"));
            auto* forms = Control<QListWidget>(offer, "lstForms");
            QCOMPARE(Rows(*forms),
                     (QStringList{QStringLiteral("возьмите"), QStringLiteral("возьму"), QStringLiteral("возьмём")}));
            for (int row = 0; row < forms->count(); ++row) {
                QCOMPARE(forms->item(row)->checkState(), Qt::Checked);
            }
            forms->item(1)->setCheckState(Qt::Unchecked);
        });
        Click(*window_, "Button5");
        QCOMPARE(model_->Command.Verbs,
                 (std::vector<std::string>{B("возьми"), B("взять"), B("возьмите"), B("возьмём")}));
        QCOMPARE(SelectedRow(*Control<QListWidget>(*window_, "lstVerbs")), 3);
        QVERIFY(unsaved_->TemplatesUnsaved());
        VerifyMirrors();
    }

    // «Не добавлять» adds the infinitive alone; Esc, or the close box, adds nothing at all.
    void anOfferDeclinedAddsTheInfinitiveAloneAndCancelledNothing() {
        prompts_.ExpectText(QStringLiteral("одеться"));
        prompts_.ExpectModal(false, [](QDialog& offer) { QTest::keyClick(&offer, Qt::Key_Escape); });
        Click(*window_, "Button5");
        QVERIFY(model_->Command.Verbs.empty());
        QCOMPARE(ButtonStates(), QStringLiteral("-----"));
        QVERIFY(!unsaved_->TemplatesUnsaved());
        prompts_.ExpectText(QStringLiteral("одеться"));
        prompts_.ExpectModal(true, [](QDialog& offer) { Click(offer, "btnCancel"); });
        Click(*window_, "Button5");
        QCOMPARE(model_->Command.Verbs, std::vector<std::string>{B("одеться")});
        // A form that is no infinitive, and a word the dictionary lacks, bring no offer.
        prompts_.ExpectText(QStringLiteral("оденься"));
        Click(*window_, "Button5");
        prompts_.ExpectText(QStringLiteral("прошмыгнуться"));
        Click(*window_, "Button5");
        QCOMPARE(model_->Command.Verbs.size(), std::size_t{3});
        VerifyMirrors();
    }

    // A verb used without a first person singular (победить: no побежу) is offered the forms it
    // has and no made-up one.
    void anOfferHoldsOnlyTheFormsTheVerbHas_data() {
        QTest::addColumn<QString>("infinitive");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("победить") << QStringLiteral("победить")
                                  << QStringList{QStringLiteral("победи"), QStringLiteral("победите"),
                                                 QStringLiteral("победим")};
        QTest::newRow("очутиться") << QStringLiteral("очутиться")
                                   << QStringList{QStringLiteral("очутись"), QStringLiteral("очутитесь"),
                                                  QStringLiteral("очутимся")};
    }
    void anOfferHoldsOnlyTheFormsTheVerbHas() {
        QFETCH(QString, infinitive);
        QFETCH(QStringList, offered);
        prompts_.ExpectText(infinitive);
        prompts_.ExpectModal(
            true, [offered](QDialog& offer) { QCOMPARE(Rows(*Control<QListWidget>(offer, "lstForms")), offered); });
        Click(*window_, "Button5");
        std::vector<std::string> listed{ToCp1251(infinitive)};
        for (const QString& form : offered) {
            listed.push_back(ToCp1251(form));
        }
        QCOMPARE(model_->Command.Verbs, listed);
        VerifyMirrors();
    }

    // A spelling of two verbs: each under a heading that tells it by a form of its own, the
    // common one first and ticked, the other unticked.
    void anOfferOfTwoVerbsLabelsThemAndTicksTheCommonOne_data() {
        QTest::addColumn<QString>("infinitive");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("ticked"); // the rows of the first verb's forms
        QTest::newRow("разрезать") << QStringLiteral("разрезать")
                                   << QStringList{QStringLiteral("«разрезать» (разрежу) — чаще всего:"),
                                                  QStringLiteral("разрежь"),
                                                  QStringLiteral("разрежьте"),
                                                  QStringLiteral("разрежу"),
                                                  QStringLiteral("разрежем"),
                                                  QStringLiteral("«разрезать» (разрезаю) — другой глагол:"),
                                                  QStringLiteral("разрезай"),
                                                  QStringLiteral("разрезайте"),
                                                  QStringLiteral("разрезаю")}
                                   << 4;
        QTest::newRow("жать") << QStringLiteral("жать") << QStringList{QStringLiteral("«жать» (жму) — чаще всего:"),
                                                                       QStringLiteral("жми"),
                                                                       QStringLiteral("жмите"),
                                                                       QStringLiteral("жму"),
                                                                       QStringLiteral("«жать» (жну) — другой глагол:"),
                                                                       QStringLiteral("жни"),
                                                                       QStringLiteral("жните"),
                                                                       QStringLiteral("жну")}
                              << 3;
    }
    void anOfferOfTwoVerbsLabelsThemAndTicksTheCommonOne() {
        QFETCH(QString, infinitive);
        QFETCH(QStringList, rows);
        QFETCH(int, ticked);
        prompts_.ExpectText(infinitive);
        prompts_.ExpectModal(true, [rows, ticked](QDialog& offer) {
            auto* forms = Control<QListWidget>(offer, "lstForms");
            QCOMPARE(Rows(*forms), rows);
            for (int row = 0; row < forms->count(); ++row) {
                const bool heading = row == 0 || row == ticked + 1;
                QCOMPARE((forms->item(row)->flags() & Qt::ItemIsUserCheckable) != 0, !heading);
                if (!heading) {
                    QCOMPARE(forms->item(row)->checkState(), row <= ticked ? Qt::Checked : Qt::Unchecked);
                }
            }
        });
        Click(*window_, "Button5");
        std::vector<std::string> added{ToCp1251(infinitive)};
        for (int row = 1; row <= ticked; ++row) {
            added.push_back(ToCp1251(rows[row]));
        }
        QCOMPARE(model_->Command.Verbs, added);
        VerifyMirrors();
    }

    // An infinitive already in the list is not added again: its forms not yet listed are offered,
    // and with none left, its row is selected and nothing asked.
    void anInfinitiveAlreadyListedIsNotAddedTwice() {
        AddVerb(QStringLiteral("возьми"));
        AddVerb(QStringLiteral("взять"));
        prompts_.ExpectText(QStringLiteral("Взять"));
        prompts_.ExpectModal(true, [](QDialog& offer) {
            QCOMPARE(Rows(*Control<QListWidget>(offer, "lstForms")),
                     (QStringList{QStringLiteral("возьмите"), QStringLiteral("возьму"), QStringLiteral("возьмём")}));
        });
        Click(*window_, "Button5");
        const std::vector<std::string> all = {B("возьми"), B("взять"), B("возьмите"), B("возьму"), B("возьмём")};
        QCOMPARE(model_->Command.Verbs, all);
        Control<QListWidget>(*window_, "lstVerbs")->setCurrentRow(0);
        prompts_.ExpectText(QStringLiteral("взять"));
        Click(*window_, "Button5");
        QCOMPARE(model_->Command.Verbs, all);
        QCOMPARE(SelectedRow(*Control<QListWidget>(*window_, "lstVerbs")), 1);
        VerifyMirrors();
    }

    void informationButton() {
        prompts_.ExpectInformation();
        Click(*window_, "SpeedButton1");
        QCOMPARE(prompts_.Shown().size(), std::size_t{1});
        QCOMPARE(prompts_.Shown()[0].Text, QStringLiteral("Формы глагола сохраняются вместе с шаблонами, тогда как "
                                                          "словарные данные предметов сохраняются отдельно"));
    }

    void savingWritesEveryObjectUnderTheDicName_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("other extension") << QStringLiteral("words.txt") << QStringLiteral("words.dic");
        QTest::newRow("no extension") << QStringLiteral("words") << QStringLiteral("words.dic");
        QTest::newRow("dic") << QStringLiteral("words.dic") << QStringLiteral("words.dic");
    }
    void savingWritesEveryObjectUnderTheDicName() {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        AddObject(Book());
        AddObject(Table());
        ClickRow(*Control<QListView>(*window_, "lstItems"), 0);
        prompts_.ExpectFile(PathOf(chosen));
        Click(*window_, "btnSave");
        QFile file(PathOf(written));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().toStdString(), SerializeDictionaryFile(model_->ItemList));
        QCOMPARE(SelectedRow(*Control<QListView>(*window_, "lstItems")), 0);
        QCOMPARE(ButtonStates(), QStringLiteral("+++--"));
    }

    void savingAnEmptyDictionaryDoesNothing() {
        ClickDisabled(*window_, "btnSave"); // no dialog is asked for
        AddObject(Book());
        prompts_.ExpectConfirm(true);
        Click(*window_, "btnDelItem");
        ClickDisabled(*window_, "btnSave");
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList());
    }

    // The file dialogs start in the working folder with no name, then in the folder of the dictionary
    // file last saved (under the name written, «words.dic» for «words.txt») or loaded, with only its name.
    void fileDialogsStartAtTheLastFile() {
        QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("a")) && QDir(dir_->path()).mkpath(QStringLiteral("b")));
        AddObject(Book());
        const auto started = [this] {
            const auto& shown = prompts_.Shown().back();
            return QStringList{shown.Text, shown.Folder, shown.Initial};
        };
        prompts_.ExpectFile(PathOf(QStringLiteral("a/words.txt")));
        Click(*window_, "btnSave");
        QCOMPARE(started(), (QStringList{QStringLiteral("dlgSave"), QDir::currentPath(), QString()}));
        QVERIFY(QFile::copy(PathOf(QStringLiteral("a/words.dic")), PathOf(QStringLiteral("b/copy.dic"))));
        prompts_.ExpectFile(PathOf(QStringLiteral("b/copy.dic")));
        Click(*window_, "btnLoad");
        QCOMPARE(started(),
                 (QStringList{QStringLiteral("dlgLoad"), PathOf(QStringLiteral("a")), QStringLiteral("words.dic")}));
        prompts_.ExpectFile(std::nullopt);
        Click(*window_, "btnSave");
        QCOMPARE(started(),
                 (QStringList{QStringLiteral("dlgSave"), PathOf(QStringLiteral("b")), QStringLiteral("copy.dic")}));
        window_->reject();
    }

    void failedSaveShowsTheErrorAndChangesNothing() {
        AddObject(Book());
        const QString path = PathOf(QStringLiteral("no such folder/words.dic"));
        prompts_.ExpectFile(path);
        prompts_.ExpectError();
        Click(*window_, "btnSave");
        QCOMPARE(prompts_.Shown().back().Text,
                 QStringLiteral("Cannot create file ") + path +
                     QString::fromUtf8("\nНе удалось создать файл: нет такого файла или папки."));
        QCOMPARE(model_->ItemList.size(), std::size_t{1});
        QCOMPARE(SelectedRow(*Control<QListView>(*window_, "lstItems")), 0);
        QCOMPARE(ButtonStates(), QStringLiteral("+++--"));
    }

    void loadingReplacesEveryObjectAndSelectsTheLast() {
        AddObject(Book());
        prompts_.ExpectDiscard(true);
        prompts_.ExpectFile(WriteDictionary(QStringLiteral("three.dic"), 3));
        Click(*window_, "btnLoad");
        QCOMPARE(model_->ItemList.size(), std::size_t{3});
        QCOMPARE(Slots(model_->ItemList[2]), Slots(Numbered(2)));
        QCOMPARE(Rows(*Control<QListView>(*window_, "lstItems")),
                 (QStringList{QStringLiteral(" стол0"), QStringLiteral(" стол1"), QStringLiteral(" стол2")}));
        QCOMPARE(SelectedRow(*Control<QListView>(*window_, "lstItems")), 2);
        QCOMPARE(Control<QListView>(*window_, "lstItems")->currentIndex().row(), 2);

        // Loading an empty file empties the list; the buttons stay, and saving then does nothing.
        prompts_.ExpectFile(WriteDictionary(QStringLiteral("empty.dic"), 0));
        Click(*window_, "btnLoad");
        QVERIFY(model_->ItemList.empty());
        QCOMPARE(Rows(*Control<QListView>(*window_, "lstItems")), QStringList());
        QCOMPARE(ButtonStates(), QStringLiteral("+++--"));
        Click(*window_, "btnSave");
        Click(*window_, "btnEditItem");
        Click(*window_, "btnDelItem");
    }

    // In the shown window, a load selects the last object and scrolls the list so that it is the
    // bottom row in view, also over a list scrolled to its top and over a longer or shorter one.
    void loadingShowsTheLastObjectAtTheBottom() {
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        auto& list = *Control<QListView>(*window_, "lstItems");
        for (const int count : {40, 200, 25, 3}) {
            list.scrollToTop();
            prompts_.ExpectFile(
                WriteDictionary(QStringLiteral("objects%1.dic").arg(count), static_cast<std::size_t>(count)));
            Click(*window_, "btnLoad");
            QCoreApplication::processEvents();
            const QString where = QStringLiteral("%1 objects").arg(count);
            QVERIFY2(SelectedRow(list) == count - 1, qPrintable(where));
            QVERIFY2(list.currentIndex().row() == count - 1, qPrintable(where));
            const int rowsInView = list.viewport()->height() / 13;
            QVERIFY2(list.verticalScrollBar()->value() == std::max(0, count - rowsInView), qPrintable(where));
            QVERIFY2(list.verticalScrollBar()->maximum() == list.verticalScrollBar()->value(), qPrintable(where));
            const QRect last = list.visualRect(list.model()->index(count - 1, 0));
            QVERIFY2(list.viewport()->rect().contains(last), qPrintable(where));
            QVERIFY2(list.indexAt(last.center()).row() == count - 1, qPrintable(where));
            QVERIFY2(count <= rowsInView || last.bottom() + 13 >= list.viewport()->height(), qPrintable(where));
        }
        window_->reject();
    }

    // A file that cannot be read leaves the objects, the rows, the selection and the buttons.
    void failedLoadShowsTheErrorAndChangesNothing_data() {
        QTest::addColumn<QByteArray>("content"); // empty: the file does not exist
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file") << QByteArray()
                                      << QString::fromUtf8(
                                             "bad.dic\nНе удалось открыть файл: нет такого файла или папки.");
        // Objects are numbered from 0 in the message, as in the window and the report.
        QTest::newRow("record cut short") << QByteArray("abc\0de\0", 7) << QStringLiteral("записи объекта №0:");
    }
    void failedLoadShowsTheErrorAndChangesNothing() {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        AddObject(Book());
        AddObject(Table());
        AddObject(Numbered(7));
        ClickRow(*Control<QListView>(*window_, "lstItems"), 1);
        const QString path = PathOf(QStringLiteral("bad.dic"));
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        const QStringList rowsBefore = Rows(*Control<QListView>(*window_, "lstItems"));
        prompts_.ExpectDiscard(true);
        prompts_.ExpectFile(path);
        prompts_.ExpectError();
        Click(*window_, "btnLoad");
        QVERIFY(!prompts_.Shown().back().Text.isEmpty());
        QVERIFY2(prompts_.Shown().back().Text.contains(message), qPrintable(prompts_.Shown().back().Text));
        QCOMPARE(Rows(*Control<QListView>(*window_, "lstItems")), rowsBefore);
        QCOMPARE(model_->ItemList.size(), std::size_t{3});
        QCOMPARE(SelectedRow(*Control<QListView>(*window_, "lstItems")), 1);
        QCOMPARE(ButtonStates(), QStringLiteral("+++--"));
    }

    void userSelectsRowsWithMouseAndKeyboard() {
        prompts_.ExpectFile(WriteDictionary(QStringLiteral("five.dic"), 5));
        Click(*window_, "btnLoad");
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        ClickRow(*Control<QListView>(*window_, "lstItems"), 1);
        QCOMPARE(SelectedRow(*Control<QListView>(*window_, "lstItems")), 1);
        QTest::keyClick(Control<QListView>(*window_, "lstItems"), Qt::Key_Down);
        QCOMPARE(SelectedRow(*Control<QListView>(*window_, "lstItems")), 2);
        QTest::keyClick(Control<QListView>(*window_, "lstItems"), Qt::Key_Home);
        QCOMPARE(SelectedRow(*Control<QListView>(*window_, "lstItems")), 0);
        QCOMPARE(ButtonStates(), QStringLiteral("+++--"));
        // Esc closes the window, as "Закрыть" does.
        QTest::keyClick(Control<QListView>(*window_, "lstItems"), Qt::Key_Escape);
        QVERIFY(!window_->isVisible());
    }

    // The window has no default button: Enter presses a focused button and nothing else.
    void enterPressesOnlyAFocusedButton() {
        AddObject(Book());
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        Control<QListView>(*window_, "lstItems")->setFocus();
        QTest::keyClick(Control<QListView>(*window_, "lstItems"), Qt::Key_Return); // no prompt is expected
        Control<QPushButton>(*window_, "Button1")->setFocus();
        prompts_.ExpectModal(false);
        QTest::keyClick(Control<QPushButton>(*window_, "Button1"), Qt::Key_Return);
        QCOMPARE(prompts_.Shown().back().Text, QStringLiteral("frmItem"));
        Control<QPushButton>(*window_, "btnDelItem")->setFocus();
        prompts_.ExpectConfirm(false);
        QTest::keyClick(Control<QPushButton>(*window_, "btnDelItem"), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(model_->ItemList.size(), std::size_t{1});
        window_->reject();
    }

    void rowsHaveTheListBoxHeight() {
        AddObject(Book());
        AddVerb(QStringLiteral("взять"));
        QCOMPARE(Control<QListView>(*window_, "lstItems")
                     ->visualRect(Control<QListView>(*window_, "lstItems")->model()->index(0, 0))
                     .height(),
                 13);
        QCOMPARE(Control<QListWidget>(*window_, "lstVerbs")
                     ->visualItemRect(Control<QListWidget>(*window_, "lstVerbs")->item(0))
                     .height(),
                 13);
    }

    // The real verb prompt: title, label, the given text selected, at most 255 characters, and a
    // pasted line break makes no second line.
    void realVerbPrompt() {
        TQtPrompts real;
        TfrmDictionary window(*model_, *unsaved_, real);
        const TModalWatchdog watchdog;
        model_->Command.Verbs = {B("взять")};
        window.UpdateVerbsList();
        ClickRow(*Control<QListWidget>(window, "lstVerbs"), 0);
        QString title;
        QString label;
        QString selected;
        int maxLength = 0;
        QTimer::singleShot(0, &window, [&] {
            QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
            QWidget* prompt = QApplication::activeModalWidget();
            auto* edit = prompt->findChild<QLineEdit*>();
            title = prompt->windowTitle();
            label = prompt->findChild<QLabel*>()->text();
            selected = edit->selectedText();
            maxLength = edit->maxLength();
            QTRY_COMPARE(QApplication::focusWidget(), edit); // once the prompt is active
            QGuiApplication::clipboard()->setText(QStringLiteral("  Брать\nвзять\r\n"));
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        ClickDisabled(window, "btnEditVerb"); // the verb buttons were never enabled here
        QCOMPARE(title, QStringLiteral("Форма глагола"));
        QCOMPARE(label, QStringLiteral("Форма глагола (команды)"));
        QCOMPARE(selected, QStringLiteral("взять"));
        QCOMPARE(maxLength, 255);
        QCOMPARE(model_->Command.Verbs, std::vector<std::string>{B("Братьвзять")});
    }
};

QTEST_MAIN(TDictionaryWindowTest)
#include "dictionary_window_test.moc"
