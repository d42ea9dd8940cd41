// The whole tool from end to end: the worked example of the phrase analysis built entirely through
// the windows' own commands, both files saved, loaded into freshly started windows, and checked.
#include "core/codepage.h"
#include "storage/dictionary_file.h"
#include "tests/support/worked_example_report.h"
#include "tests/ui_support/controls.h"
#include "tests/ui_support/scripted_prompts.h"
#include "ui/item_list_model.h"
#include "ui/startup.h"
#include "ui/text_widgets.h"
#include "ui/untDictionary.h"
#include "ui/untItem.h"
#include "ui/untMain.h"
#include "ui/untTemplateElement.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace veltron;
using namespace veltron::testing;

namespace {

QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

void TypeText(QWidget* widget, const QString& text) {
    for (const QChar ch : text) {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// Replaces an edit's text by typing, as the user does: select all, then type.
void Retype(QLineEdit* edit, const char* utf8) {
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (*utf8 == '\0') {
        QTest::keyClick(edit, Qt::Key_Delete);
    }
    TypeText(edit, U(utf8));
}

// The element dialog as the user leaves it before "Принять": the code entry chosen, then the case
// chosen from the list or the constant typed.
void FillElement(QDialog& dialog, int code, const char* param) {
    auto& element = dynamic_cast<TfrmTemplateElement&>(dialog);
    ChooseEntry(*Control<QComboBox>(element, "cmbCode"), code);
    if (code == kObjectElement) {
        Control<QComboBox>(element, "cmbParameter")
            ->setCurrentIndex(Control<QComboBox>(element, "cmbParameter")->findText(U(param)));
    } else {
        Control<QComboBox>(element, "cmbParameter")->setEditText(U(param));
    }
}

// The item dialog filled by typing on both tabs: the prefix stem and endings, then the main word's.
void FillItem(QDialog& dialog, const char* prefixStem, std::array<const char*, 6> prefixEndings, const char* mainStem,
              std::array<const char*, 6> mainEndings) {
    auto& item = dynamic_cast<TfrmItem&>(dialog);
    Control<QTabWidget>(item, "tbcWord")->setCurrentIndex(TfrmItem::kPrefixTab);
    Retype(Control<QLineEdit>(item, "lbeBase"), prefixStem);
    for (std::size_t k = 0; k < 6; ++k) {
        Retype(ItemEdit(item, k + 1), prefixEndings[k]);
    }
    Control<QTabWidget>(item, "tbcWord")->setCurrentIndex(TfrmItem::kMainWordTab);
    Retype(Control<QLineEdit>(item, "lbeBase"), mainStem);
    for (std::size_t k = 0; k < 6; ++k) {
        Retype(ItemEdit(item, k + 1), mainEndings[k]);
    }
}

constexpr std::array<const char*, 6> kNoEndings = {"", "", "", "", "", ""};
constexpr std::array<const char*, 6> kMainEndings = {"", "а", "у", "", "ом", "е"};
constexpr std::array<const char*, 6> kAdjectiveEndings = {"ый", "ого", "ому", "ый", "ым", "ом"};

// Lines 1 to 35 of the worked example's report; the two credit lines follow.
QStringList ExpectedReport() {
    QStringList lines;
    for (const std::string& line : worked_example::ReportLines()) {
        lines << QString::fromStdString(line);
    }
    return lines.mid(0, worked_example::kLinesBeforeCredits);
}

TItem ExampleObject(const char* prefixStem, std::array<const char*, 6> prefixEndings, const char* mainStem) {
    TItem item{};
    item[0] = Cp1251(prefixStem);
    item[7] = Cp1251(mainStem);
    for (std::size_t k = 0; k < 6; ++k) {
        item[1 + k] = Cp1251(prefixEndings[k]);
        item[8 + k] = Cp1251(kMainEndings[k]);
    }
    return item;
}

QString Problems(const TScriptedPrompts& prompts) {
    QStringList problems = prompts.Problems();
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible()) {
            problems << QStringLiteral("a window is still shown: %1").arg(widget->objectName());
        }
    }
    return problems.join(QLatin1Char('\n'));
}

} // namespace

class TEndToEndTest final : public QObject {
    Q_OBJECT

private slots:
    void workedExampleThroughTheWindows() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString templatePath = dir.filePath(QStringLiteral("example.tem"));
        const QString dictionaryPath = dir.filePath(QStringLiteral("example.dic"));

        {
            TScriptedPrompts prompts;
            const std::unique_ptr<TWindows> windows = CreateWindows(prompts);
            TfrmMain& main = *windows->frmMain;
            TfrmDictionary& dictionary = *windows->frmDictionary;

            // Templates: "ВП" + «ключом», then "ВП" alone.
            prompts.ExpectModal(true, [](QDialog& d) { FillElement(d, kObjectElement, "ВП"); });
            Click(main, "Button1");
            prompts.ExpectModal(true, [](QDialog& d) { FillElement(d, kConstantElement, "ключом"); });
            Click(main, "btnAddTemp");
            prompts.ExpectModal(true, [](QDialog& d) { FillElement(d, kObjectElement, "ВП"); });
            Click(main, "Button1");
            QCOMPARE(Control<QListWidget>(main, "lstTemplates")->count(), 2);

            // The dictionary window: two verb forms, two objects (the second add starts from the
            // first one's values), saved to the dictionary file; then closed.
            prompts.ExpectModal(false, [&](QDialog&) {
                Click(dictionary, "Button5");
                Click(dictionary, "Button5");
                Click(dictionary, "Button1");
                Click(dictionary, "Button1");
                Click(dictionary, "btnSave");
            });
            prompts.ExpectText(U("Открыть"));
            prompts.ExpectModal(true, [](QDialog& offer) { Click(offer, "btnCancel"); }); // «Не добавлять»
            prompts.ExpectText(U("  отопри "));
            prompts.ExpectModal(true, [](QDialog& d) { FillItem(d, "", kNoEndings, "ключ", kMainEndings); });
            prompts.ExpectModal(true, [](QDialog& d) {
                QCOMPARE(Control<QLineEdit>(d, "lbeBase")->text(), U("ключ"));
                FillItem(d, "стар", kAdjectiveEndings, "сундук", kMainEndings);
            });
            prompts.ExpectFile(dir.filePath(QStringLiteral("example")));
            Click(main, "Button10");
            QCOMPARE(Rows(dictionary), (QStringList{U(" ключ"), U("старый сундук")}));

            // The verb forms are saved with the templates.
            prompts.ExpectFile(templatePath);
            Click(main, "btnSaveTemp");
            QVERIFY2(Problems(prompts).isEmpty(), qPrintable(Problems(prompts)));
        }

        // The dictionary file holds exactly the two objects of the example.
        TItemList expected;
        expected.Add(ExampleObject("", kNoEndings, "ключ"));
        expected.Add(ExampleObject("стар", kAdjectiveEndings, "сундук"));
        QFile dictionaryFile(dictionaryPath);
        QVERIFY(dictionaryFile.open(QIODevice::ReadOnly));
        QCOMPARE(dictionaryFile.readAll().toStdString(), SerializeDictionaryFile(expected));

        // A fresh start: load both files through the windows and check the phrase.
        TScriptedPrompts prompts;
        const std::unique_ptr<TWindows> windows = CreateWindows(prompts);
        TfrmMain& main = *windows->frmMain;
        TfrmDictionary& dictionary = *windows->frmDictionary;
        prompts.ExpectFile(templatePath);
        Click(main, "Button12");
        QCOMPARE(RowsOf(*Control<QListWidget>(dictionary, "lstVerbs")), (QStringList{U("открыть"), U("отопри")}));
        prompts.ExpectModal(false, [&](QDialog&) { Click(dictionary, "btnLoad"); });
        prompts.ExpectFile(dictionaryPath);
        Click(main, "Button10");
        QCOMPARE(Rows(dictionary), (QStringList{U(" ключ"), U("старый сундук")}));

        Control<QLineEdit>(main, "lbePhrase")->setFocus();
        TypeText(Control<QLineEdit>(main, "lbePhrase"), U("Открыть  старый сундук "));
        Click(main, "Button5");
        const QStringList report = Control<QPlainTextEdit>(main, "rchReport")->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(report.size(), qsizetype{37}); // the two credit lines end it
        QCOMPARE(report.mid(0, 35), ExpectedReport());
        QCOMPARE(windows->Model.Command.Parameters, (std::vector<std::size_t>{1, 1}));
        QVERIFY2(Problems(prompts).isEmpty(), qPrintable(Problems(prompts)));
    }

private:
    static QStringList RowsOf(const QAbstractItemView& list) {
        QStringList rows;
        for (int row = 0; row < list.model()->rowCount(); ++row) {
            rows << list.model()->index(row, 0).data().toString();
        }
        return rows;
    }
    static QStringList Rows(const TfrmDictionary& dictionary) {
        return RowsOf(*Control<QListView>(dictionary, "lstItems"));
    }
};

QTEST_MAIN(TEndToEndTest)
#include "end_to_end_test.moc"
