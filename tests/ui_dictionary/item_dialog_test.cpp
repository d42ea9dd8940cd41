// The item dialog: live editing of CurrentItem through one set of edits rebound per tab, the
// lower case of its edits, the preview line and the main-word check on accepting.
#include "tests/ui_dictionary/window_test_support.h"
#include "ui/untDeclension.h"
#include "ui/untItem.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>

using namespace veltron;
using namespace veltron::testing;

// The macro registers TItem as a metatype, so that QTest columns can hold it and QFETCH can read
// it back in preview and mainWordCheck. It specialises a template in Qt's global scope, so it has
// to stand outside any namespace and before the first use of TItem as a column type.
Q_DECLARE_METATYPE(veltron::TItem)

namespace {

// Number of edits on a tab. The two words lie one after the other in TItem, so a slot is tab *
// kEdits + edit: slots 0 to 6 belong to the prefix, 7 to 13 to the main word.
constexpr std::size_t kEdits = TfrmItem::kEditCount;

// Every capital letter of the code page, and the same text in small letters.
std::string CapitalLetters() {
    std::string capitals;
    // The counter is an int because it must reach 256 to end the loop. A char would wrap round
    // before that.
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        // A byte counts as a capital if LowerChar changes it. Digits, signs and small letters map
        // to themselves and are left out, so the result holds each capital once, in byte order.
        if (LowerChar(c) != c) {
            capitals += c;
        }
    }
    return capitals;
}

// Builds an object from pairs of slot and text. Slots that are not named stay empty, and a slot
// named twice keeps the later text. B turns the UTF-8 literal into the bytes the model stores.
TItem Item(std::initializer_list<std::pair<std::size_t, const char*>> texts) {
    TItem item{};
    for (const auto& [slot, utf8] : texts) {
        item[slot] = B(utf8);
    }
    return item;
}

} // namespace

// QtTest runs each private slot as a test, with init before and cleanup after every test function
// and every data row, so the tests get a new dialog each time. The helpers above the slots section
// are not run as tests. The dialog works directly on currentItem_: tests write to it before Show
// to load texts and read it afterwards to see what was stored.
class TItemDialogTest final : public QObject {
    Q_OBJECT

    TItem currentItem_{};
    // Stands in for the program's prompts. A test queues what it expects before the action that
    // opens the prompt, and cleanup reports what LeftOver finds.
    TScriptedPrompts prompts_;
    // One declension prompt serves the whole run. Unlike the item dialog it is not rebuilt by
    // init, so it keeps its identity from test to test.
    TfrmDeclension declension_;
    // Declared last, so it is destroyed before the object, the prompts and the declension dialog
    // that it was given.
    std::unique_ptr<TfrmItem> dialog_;

    // Showing is what loads the slots into the edits, so currentItem_ must be filled before this
    // call. Handling the pending events lets focus and layout settle before a test looks at them.
    void Show() {
        dialog_->show();
        QCoreApplication::processEvents();
    }
    QString Preview() const { return Control<QLabel>(*dialog_, "sttWord")->text(); }

    // Types a new nominative into the declension prompt, as the user does.
    static void TypeNominative(QDialog& prompt, const QString& text) {
        auto* edit = Control<QLineEdit>(prompt, "edtText");
        edit->setFocus();
        // The prompt may already hold the nominative of the current object. Selecting and deleting
        // it first means that an empty text also leaves the edit truly empty, which
        // declensionRefusesWhatIsNotAnObject needs.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        TypeText(edit, text);
    }
    static QStringList Readings(QDialog& prompt) { return Rows(*Control<QListWidget>(prompt, "lstReadings")); }
    // Opens the prompt with "Склонение...", types the text and lets check look, then accepts or cancels.
    void Decline(const QString& text, bool accept, const std::function<void(QDialog&)>& check = {}) {
        // The script is queued before the click because the click runs the whole modal prompt:
        // when Decline returns, the prompt is closed and an accepted reading is already in the
        // slots. The lambda copies text and check, as it is kept until the prompt opens. A failed
        // QVERIFY inside check leaves only that lambda, but the test still counts as failed.
        prompts_.ExpectModal(accept, [text, check](QDialog& prompt) {
            TypeNominative(prompt, text);
            if (check) {
                check(prompt);
            }
        });
        Click(*dialog_, "btnDeclension");
    }

private slots:
    // The object is emptied and the script cleared before the dialog is built on them, so nothing
    // from the previous row can show up in this one.
    void init() {
        currentItem_ = {};
        prompts_.Reset();
        dialog_ = std::make_unique<TfrmItem>(currentItem_, prompts_);
        dialog_->SetDeclensionDialog(&declension_);
    }

    void cleanup() {
        // A test that stops at a failed check may leave the dialog open. Rejecting closes it
        // without the main-word check, so no further prompt comes up here.
        if (dialog_->isVisible()) {
            dialog_->reject();
        }
        // The leftovers are collected first but verified last: QVERIFY2 returns from the function
        // on failure, and the dialog has to be destroyed in that case too.
        const QString problems = LeftOver(prompts_);
        dialog_.reset();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void startsAsGiven() {
        QCOMPARE(dialog_->windowTitle(), QStringLiteral("Предмет"));
        QCOMPARE(dialog_->size(), QSize(457, 233));
        QCOMPARE(Control<QTabWidget>(*dialog_, "tbcWord")->count(), 2);
        QCOMPARE(Control<QTabWidget>(*dialog_, "tbcWord")->tabText(0), QStringLiteral("Префикс"));
        QCOMPARE(Control<QTabWidget>(*dialog_, "tbcWord")->tabText(1), QStringLiteral("Основное слово"));
        QCOMPARE(Control<QTabWidget>(*dialog_, "tbcWord")->currentIndex(), TfrmItem::kMainWordTab);
        QVERIFY(Control<QCheckBox>(*dialog_, "chbVp")->isChecked());
        QCOMPARE(Control<QCheckBox>(*dialog_, "chbVp")->text(),
                 QStringLiteral("Отображать форму с винительным падежом"));
        QCOMPARE(Control<QPushButton>(*dialog_, "Button1")->text(), QStringLiteral("Принять"));
        QCOMPARE(Control<QPushButton>(*dialog_, "Button2")->text(), QStringLiteral("Закрыть"));
        // The labels stand in slot order within a word: stem, then nominative, genitive, dative,
        // accusative, instrumental and prepositional endings. Index k is thus also the offset of
        // the edit in its seven slots.
        const QStringList labels{QStringLiteral("Основа"),
                                 QStringLiteral("Именительный падеж"),
                                 QStringLiteral("Родительный падеж"),
                                 QStringLiteral("Дательный падеж"),
                                 QStringLiteral("Винительный падеж"),
                                 QStringLiteral("Творительный падеж"),
                                 QStringLiteral("Предложный падеж")};
        for (std::size_t k = 0; k < kEdits; ++k) {
            QLineEdit* edit = ItemEdit(*dialog_, k);
            // Each label is found by the object name of its edit with "Label" added, for example
            // lbeRpLabel for lbeRp.
            auto* label = dialog_->findChild<QLabel*>(edit->objectName() + QStringLiteral("Label"));
            QVERIFY2(label != nullptr, qPrintable(edit->objectName()));
            QCOMPARE(label->text(), labels[static_cast<qsizetype>(k)]);
            QCOMPARE(label->buddy(), edit);
        }
        Show();
        // The keyboard order is read from the stem onwards. The keyboard path in
        // realModalDialogWithTheKeyboard counts Tab presses by it, so a change here changes that
        // count as well. The last name is the one Qt itself gives the tab bar of a QTabWidget.
        QCOMPARE(TabOrder(Control<QLineEdit>(*dialog_, "lbeBase")),
                 (QStringList{"lbeBase", "lbeIp", "lbeRp", "lbeDp", "lbeVp", "lbeTp", "lbePp", "btnDeclension",
                              "Button1", "Button2", "chbVp", "qt_tabwidget_tabbar"}));
        QCOMPARE(dialog_->focusWidget(), Control<QLineEdit>(*dialog_, "lbeBase"));
    }

    void storesEveryChangeIntoTheSlotOfTheTab_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("edit");
        // Two tabs with seven edits each give fourteen rows, one for each slot.
        for (int tab = 0; tab < 2; ++tab) {
            for (int k = 0; k < static_cast<int>(kEdits); ++k) {
                QTest::addRow("tab %d, edit %d", tab, k) << tab << k;
            }
        }
    }
    void storesEveryChangeIntoTheSlotOfTheTab() {
        QFETCH(int, tab);
        QFETCH(int, edit);
        Show();
        Control<QTabWidget>(*dialog_, "tbcWord")->setCurrentIndex(tab);
        TypeText(ItemEdit(*dialog_, static_cast<std::size_t>(edit)), QStringLiteral("Стол"));
        TItem expected{};
        // Tab 1 with edit 3 gives slot 1 * 7 + 3 = 10, the dative ending of the main word. The
        // capital typed arrives in small letters.
        expected[static_cast<std::size_t>(tab * 7 + edit)] = B("стол");
        // All slots are compared, not just the one typed into, so a text that also lands in the
        // other word's slot makes the row fail.
        QCOMPARE(Slots(currentItem_), Slots(expected));
        // Deleting must reach the slot as well: after one backspace "стол" has to be stored as
        // "сто".
        ItemEdit(*dialog_, static_cast<std::size_t>(edit))->backspace();
        expected[static_cast<std::size_t>(tab * 7 + edit)] = B("сто");
        QCOMPARE(Slots(currentItem_), Slots(expected));
    }

    // Every capital letter of the code page becomes its small letter, however it enters an edit.
    void lowerCasesEveryLetter_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("typed") << QStringLiteral("typed");
        QTest::newRow("pasted") << QStringLiteral("pasted");
        QTest::newRow("loaded") << QStringLiteral("loaded");
    }
    void lowerCasesEveryLetter() {
        QFETCH(QString, way);
        const std::string capitals = CapitalLetters();
        // The sum is 73. It guards the helper itself: if LowerChar missed a pair, the list of
        // capitals would be shorter and the comparisons below would pass without testing that
        // letter.
        QCOMPARE(capitals.size(), std::size_t{26 + 33 + 14}); // A-Z, А-Я with Ё, the other pairs
        QLineEdit* edit = Control<QLineEdit>(*dialog_, "lbeRp");
        if (way == QStringLiteral("loaded")) {
            // Slot 9 is 7 + 2, the genitive ending of the main word, which lbeRp shows because the
            // dialog starts on that tab. For this way the text has to be in place before Show,
            // which loads it.
            currentItem_[9] = capitals;
            Show();
        } else {
            Show();
            if (way == QStringLiteral("typed")) {
                TypeText(edit, Q(capitals));
            } else {
                QGuiApplication::clipboard()->setText(Q(capitals));
                edit->paste();
            }
        }
        QCOMPARE(edit->text(), Q(LowerCase(capitals)));
        // The slot must match as well as the edit. For the loaded way this means that showing the
        // dialog writes the small letters back into the object.
        QCOMPARE(currentItem_[9], LowerCase(capitals));
    }

    void keepsALongSlotInFullAndDropsPastedLineBreaks() {
        // QLineEdit cuts its text at 32767 characters by default. A stem of 40000 goes past that,
        // so the edit must have a higher limit for the slot to survive being shown.
        const std::string longStem(40000, 'a');
        currentItem_[7] = longStem;
        Show();
        QCOMPARE(currentItem_[7], longStem);
        QCOMPARE(Control<QLineEdit>(*dialog_, "lbeBase")->text().size(), qsizetype{40000});

        Control<QLineEdit>(*dialog_, "lbeIp")->setFocus();
        // The clipboard holds a lone line feed and a carriage return with line feed. Both must
        // vanish without a space in their place, so the two pieces join to "стол".
        QGuiApplication::clipboard()->setText(QStringLiteral("Сто\nл\r\n"));
        Control<QLineEdit>(*dialog_, "lbeIp")->paste();
        QCOMPARE(Control<QLineEdit>(*dialog_, "lbeIp")->text(), QStringLiteral("стол"));
        QCOMPARE(currentItem_[8], B("стол"));
    }

    // No text of the model may hold a 00 byte: every edit leaves U+0000 out however it comes, keeps
    // the rest, and says so at the edit.
    void leavesTheNullCharacterOut() {
        Show();
        QLineEdit* edit = Control<QLineEdit>(*dialog_, "lbeBase");
        TypeText(edit, QStringLiteral("стол"));
        // The null character sits between letters, so the test shows that the text after it is
        // kept and not cut off there. The capital A becomes small in the same step.
        edit->insert(QStringLiteral("Ab") + QChar(u'\0') + QStringLiteral("c"));
        QCOMPARE(edit->text(), QStringLiteral("столabc"));
        QVERIFY2(RefusedNotice(*edit).contains(QStringLiteral("U+0000")), qPrintable(RefusedNotice(*edit)));
        // A clipboard holding nothing but the null character: the paste must add nothing and leave
        // the text as it was.
        QGuiApplication::clipboard()->setText(QString(QChar(u'\0')));
        edit->paste();
        QCOMPARE(edit->text(), QStringLiteral("столabc"));
        QCOMPARE(currentItem_[7], B("столabc"));
        for (std::size_t k = 0; k < kEdits; ++k) {
            QLineEdit* any = ItemEdit(*dialog_, k);
            QString text = QStringLiteral("X") + QChar(u'\0');
            int pos = 2;
            // Calling the validator directly covers all seven edits without typing. It works on
            // the text and the cursor in place: "X" plus the null character with the cursor at 2
            // becomes "x" with the cursor at 1, since a character before the cursor was taken out.
            any->validator()->validate(text, pos);
            QCOMPARE(text, QStringLiteral("x"));
            QCOMPARE(pos, 1);
        }
    }

    void preview_data() {
        QTest::addColumn<TItem>("item");
        QTest::addColumn<bool>("accusative");
        QTest::addColumn<QString>("expected");
        // The nominative joins slots 0 and 1, a space, and slots 7 and 8: "красн" + "ая" and
        // "книг" + "а". The accusative takes the endings from slots 4 and 11 instead, giving
        // "красную книгу".
        const TItem book = Item({{0, "красн"}, {1, "ая"}, {4, "ую"}, {7, "книг"}, {8, "а"}, {11, "у"}});
        QTest::newRow("prefix and main word, both forms")
            << book << true << QStringLiteral("[ИП] красная книга  [ВП] красную книгу");
        QTest::newRow("prefix and main word, nominative") << book << false << QStringLiteral("[ИП] красная книга");
        // The space between the two words stays even when the prefix is empty, which is why two
        // spaces come before "стол". Empty endings add nothing, so both forms read the same.
        QTest::newRow("no prefix, endings empty")
            << Item({{7, "стол"}}) << true << QStringLiteral("[ИП]  стол  [ВП]  стол");
        QTest::newRow("all empty, nominative") << TItem{} << false << QStringLiteral("[ИП]  ");
        QTest::newRow("all empty, both forms") << TItem{} << true << QStringLiteral("[ИП]    [ВП]  ");
        QTest::newRow("spaces are kept") << Item({{0, " x"}, {7, "стол "}, {11, " "}}) << true
                                         << QStringLiteral("[ИП]  x стол   [ВП]  x стол  ");
        // Every slot named here is one of the other four cases, of either word. The preview must
        // look just as it does for an empty object.
        QTest::newRow("only the nominative and accusative slots count")
            << Item({{2, "ого"}, {3, "ому"}, {5, "ым"}, {6, "ом"}, {9, "а"}, {10, "у"}, {12, "ом"}, {13, "е"}}) << true
            << QStringLiteral("[ИП]    [ВП]  ");
    }
    void preview() {
        QFETCH(TItem, item);
        QFETCH(bool, accusative);
        QFETCH(QString, expected);
        currentItem_ = item;
        // The box is set while the dialog is still hidden, so this also shows that the preview is
        // made afresh from box and object on showing.
        Control<QCheckBox>(*dialog_, "chbVp")->setChecked(accusative);
        Show();
        QCOMPARE(Preview(), expected);
        // The preview is built from both words, so the tab in view must make no difference to it.
        Control<QTabWidget>(*dialog_, "tbcWord")->setCurrentIndex(TfrmItem::kPrefixTab);
        QCOMPARE(Preview(), expected);
    }

    // The preview's sunken border is whole: its bottom and right edges stand out from the tab page
    // as plainly as the top and left ones (drawn in place, over the page's own background).
    void previewBorderIsWhole() {
        Show();
        auto* preview = Control<QLabel>(*dialog_, "sttWord");
        // The tab widget is grabbed, not the label alone, so the image holds the border as it
        // appears over the page behind it.
        const QImage image = Control<QTabWidget>(*dialog_, "tbcWord")->grab(preview->geometry()).toImage();
        const int w = image.width();
        const int h = image.height();
        // The reference point lies two pixels inside the right edge at half height, past the
        // border line and away from text that starts at the left.
        const int inside = qGray(image.pixel(w - 3, h / 2));
        for (const QPoint edge : {QPoint(0, h / 2), QPoint(w / 4, 0), QPoint(w - 1, h / 2), QPoint(w / 4, h - 1)}) {
            // The edge must differ from the inside by at least 24 of 255 grey levels, darker or
            // lighter. With an inside of 240, an edge of 216 passes and one of 220 fails.
            QVERIFY2(std::abs(qGray(image.pixel(edge)) - inside) >= 24,
                     qPrintable(QStringLiteral("no border at %1,%2").arg(edge.x()).arg(edge.y())));
        }
    }

    void previewFollowsTheCheckBoxAndTheTypingButNotTheTab() {
        Show();
        TypeText(Control<QLineEdit>(*dialog_, "lbeBase"), QStringLiteral("стол"));
        QCOMPARE(Preview(), QStringLiteral("[ИП]  стол  [ВП]  стол"));
        Click(*dialog_, "chbVp");
        QVERIFY(!Control<QCheckBox>(*dialog_, "chbVp")->isChecked());
        QCOMPARE(Preview(), QStringLiteral("[ИП]  стол"));
        Click(*dialog_, "chbVp");
        QCOMPARE(Preview(), QStringLiteral("[ИП]  стол  [ВП]  стол"));

        // The genitive is stored on either tab but is no part of the preview.
        TypeText(Control<QLineEdit>(*dialog_, "lbeRp"), QStringLiteral("а"));
        Control<QTabWidget>(*dialog_, "tbcWord")->setCurrentIndex(TfrmItem::kPrefixTab);
        // The same edit now writes to slot 2 instead of slot 9, because the tab was switched. The
        // checks below show that both genitives are kept side by side.
        TypeText(Control<QLineEdit>(*dialog_, "lbeRp"), QStringLiteral("ого"));
        QCOMPARE(Preview(), QStringLiteral("[ИП]  стол  [ВП]  стол"));
        QCOMPARE(currentItem_[2], B("ого"));
        QCOMPARE(currentItem_[9], B("а"));
        TypeText(Control<QLineEdit>(*dialog_, "lbeBase"), QStringLiteral("стар"));
        QCOMPARE(Preview(), QStringLiteral("[ИП] стар стол  [ВП] стар стол"));
    }

    // An object read from a file may hold capitals: only the shown word is lower-cased (and
    // stored back); the other word keeps its capitals until its tab is shown.
    void lowerCasesOnlyTheShownWord() {
        TItem item{};
        for (std::size_t slot = 0; slot < kItemSlots; ++slot) {
            // The slot number is added to each text, so no two slots are alike and a text put in
            // the wrong place would be noticed.
            item[slot] = B("Аб") + std::to_string(slot);
        }
        currentItem_ = item;
        Show();
        for (std::size_t slot = 0; slot < kItemSlots; ++slot) {
            // Slots below 7 are the prefix, whose tab has not been shown yet, so they must still
            // have their capitals.
            QCOMPARE(currentItem_[slot], slot < 7 ? item[slot] : LowerCase(item[slot]));
        }
        QCOMPARE(Control<QLineEdit>(*dialog_, "lbeBase")->text(), QStringLiteral("аб7"));
        Control<QTabWidget>(*dialog_, "tbcWord")->setCurrentIndex(TfrmItem::kPrefixTab);
        // Switching to the prefix loads it and thereby lower-cases it too. The main word was
        // stored in small letters earlier and stays so.
        for (std::size_t slot = 0; slot < kItemSlots; ++slot) {
            QCOMPARE(currentItem_[slot], LowerCase(item[slot]));
        }
        QCOMPARE(Control<QLineEdit>(*dialog_, "lbeBase")->text(), QStringLiteral("аб0"));
        QCOMPARE(Control<QLineEdit>(*dialog_, "lbePp")->text(), QStringLiteral("аб6"));
    }

    // An accept stores only small letters in all fourteen slots, also in the word whose tab was not
    // shown; a cancel leaves that word as it was.
    void acceptLowerCasesAllFourteenSlots_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("accept");
        QTest::newRow("accepted on the main word") << TfrmItem::kMainWordTab << true;
        QTest::newRow("accepted on the prefix") << TfrmItem::kPrefixTab << true;
        QTest::newRow("cancelled on the main word") << TfrmItem::kMainWordTab << false;
    }
    void acceptLowerCasesAllFourteenSlots() {
        QFETCH(int, tab);
        QFETCH(bool, accept);
        TItem item{};
        for (std::size_t slot = 0; slot < kItemSlots; ++slot) {
            item[slot] = B("КрАсН") + std::to_string(slot);
        }
        currentItem_ = item;
        // The tab is chosen while the dialog is hidden, so only the word of that tab is loaded by
        // Show. The other one still has its capitals when the dialog is closed.
        Control<QTabWidget>(*dialog_, "tbcWord")->setCurrentIndex(tab);
        Show();
        accept ? dialog_->accept() : dialog_->reject();
        QVERIFY(!dialog_->isVisible());
        for (std::size_t slot = 0; slot < kItemSlots; ++slot) {
            // Dividing by seven turns a slot into its tab: slot 9 / 7 is 1, the main word, and
            // slot 6 / 7 is 0, the prefix. A shown word is in small letters even after a cancel,
            // as loading had already stored it.
            const bool shown = slot / kEdits == static_cast<std::size_t>(tab);
            QCOMPARE(Q(currentItem_[slot]), Q(accept || shown ? LowerCase(item[slot]) : item[slot]));
        }
    }

    void switchingTabsShowsEachWordAndChangesNoSlot() {
        currentItem_ = Item({{0, "стар"}, {1, "ый"}, {4, "ый"}, {7, "сундук"}, {9, "а"}, {13, "е"}});
        // The texts are in small letters already, so loading has nothing to change. Any difference
        // at the end would come from the switch itself, for instance from storing one word's text
        // into the other word's slots while the edits are refilled.
        const TItem before = currentItem_;
        Show();
        Control<QTabWidget>(*dialog_, "tbcWord")->setCurrentIndex(TfrmItem::kPrefixTab);
        QCOMPARE(Control<QLineEdit>(*dialog_, "lbeBase")->text(), QStringLiteral("стар"));
        QCOMPARE(Control<QLineEdit>(*dialog_, "lbeIp")->text(), QStringLiteral("ый"));
        QCOMPARE(Control<QLineEdit>(*dialog_, "lbeRp")->text(), QString());
        Control<QTabWidget>(*dialog_, "tbcWord")->setCurrentIndex(TfrmItem::kMainWordTab);
        QCOMPARE(Control<QLineEdit>(*dialog_, "lbeBase")->text(), QStringLiteral("сундук"));
        QCOMPARE(Control<QLineEdit>(*dialog_, "lbeIp")->text(), QString());
        QCOMPARE(Control<QLineEdit>(*dialog_, "lbeRp")->text(), QStringLiteral("а"));
        QCOMPARE(Control<QLineEdit>(*dialog_, "lbePp")->text(), QStringLiteral("е"));
        QCOMPARE(Slots(currentItem_), Slots(before));
    }

    // Accepting needs a main word: slot 7 or slot 8 not empty. A refusal shows the reason, keeps
    // the dialog open on the main word's tab with the focus in the stem, and keeps every text.
    void mainWordCheck_data() {
        QTest::addColumn<TItem>("item");
        QTest::addColumn<bool>("accepted");
        // Twelve slots are filled and only 7 and 8 are empty, which shows that neither a prefix
        // nor the other case endings can stand in for the main word.
        TItem allButMain{};
        for (std::size_t slot = 0; slot < kItemSlots; ++slot) {
            allButMain[slot] = B("о");
        }
        allButMain[7].clear();
        allButMain[8].clear();
        QTest::newRow("only the nominative ending") << Item({{8, "а"}}) << true;
        QTest::newRow("only the stem") << Item({{7, "стол"}}) << true;
        QTest::newRow("stem and ending") << Item({{7, "книг"}, {8, "а"}}) << true;
        QTest::newRow("nothing") << TItem{} << false;
        QTest::newRow("everything but stem and nominative ending") << allButMain << false;
    }
    void mainWordCheck() {
        QFETCH(TItem, item);
        QFETCH(bool, accepted);
        currentItem_ = item;
        // The test starts on the prefix tab with the focus away from the stem, so that the move to
        // the main word and its stem after a refusal can be told from the starting state.
        Control<QTabWidget>(*dialog_, "tbcWord")->setCurrentIndex(TfrmItem::kPrefixTab);
        Show();
        Control<QLineEdit>(*dialog_, "lbeIp")->setFocus();
        if (!accepted) {
            // The error must be queued before accept, since the dialog shows it from within that
            // call.
            prompts_.ExpectError();
        }
        // A value that is neither Accepted nor Rejected. A result of Accepted afterwards can then
        // only come from this accept, not from an earlier state.
        dialog_->setResult(-1);
        dialog_->accept();
        QCOMPARE(dialog_->isVisible(), !accepted);
        QCOMPARE(dialog_->result() == QDialog::Accepted, accepted);
        QCOMPARE(Slots(currentItem_), Slots(item));
        if (accepted) {
            // A successful accept has no reason to move to the main word, so the prefix tab stays
            // current.
            QCOMPARE(Control<QTabWidget>(*dialog_, "tbcWord")->currentIndex(), TfrmItem::kPrefixTab);
            QVERIFY(prompts_.Shown().empty());
            return;
        }
        QCOMPARE(prompts_.Shown().size(), std::size_t{1});
        QCOMPARE(prompts_.Shown()[0].Text, QStringLiteral("Должно быть основное слово!"));
        QCOMPARE(prompts_.Shown()[0].Title, QStringLiteral("Ошибка"));
        QCOMPARE(Control<QTabWidget>(*dialog_, "tbcWord")->currentIndex(), TfrmItem::kMainWordTab);
        // After the jump to the main word the edits must show its texts: the genitive edit has
        // slot 9, which is "о" in the last row and empty in the row before it.
        QCOMPARE(Control<QLineEdit>(*dialog_, "lbeRp")->text(), Q(item[9]));
        QCOMPARE(dialog_->focusWidget(), Control<QLineEdit>(*dialog_, "lbeBase"));
    }

    void closingAsCancelledChecksNothingAndKeepsTheTyping() {
        Show();
        // Only the accusative ending is typed, into slot 7 + 4 = 11. The main word is therefore
        // missing, and accepting would be refused, while each of the three ways of closing below
        // must pass without a prompt.
        TypeText(Control<QLineEdit>(*dialog_, "lbeVp"), QStringLiteral("у"));
        dialog_->reject();
        QVERIFY(!dialog_->isVisible());
        QCOMPARE(dialog_->result(), int{QDialog::Rejected});
        QCOMPARE(currentItem_[11], B("у"));

        Show();
        QTest::keyClick(dialog_.get(), Qt::Key_Escape);
        QVERIFY(!dialog_->isVisible());
        Show();
        dialog_->close(); // the close box
        QVERIFY(!dialog_->isVisible());
        QVERIFY(prompts_.Shown().empty());
        QCOMPARE(currentItem_[11], B("у"));
    }

    // Enter in an edit closes nothing (there is no default button); on a focused button it presses it.
    void enterPressesOnlyAFocusedButton() {
        Show();
        TypeText(Control<QLineEdit>(*dialog_, "lbeBase"), QStringLiteral("стол"));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in an edit
        // would then press one of them. The dialog staying open shows that this is switched off.
        QTest::keyClick(Control<QLineEdit>(*dialog_, "lbeBase"), Qt::Key_Return);
        QVERIFY(dialog_->isVisible());
        Control<QPushButton>(*dialog_, "Button1")->setFocus();
        QTest::keyClick(Control<QPushButton>(*dialog_, "Button1"), Qt::Key_Return);
        QVERIFY(!dialog_->isVisible());
        QCOMPARE(dialog_->result(), int{QDialog::Accepted});
    }

    void keepsTabAndCheckBoxBetweenShowings() {
        Show();
        Control<QTabWidget>(*dialog_, "tbcWord")->setCurrentIndex(TfrmItem::kPrefixTab);
        Control<QCheckBox>(*dialog_, "chbVp")->setChecked(false);
        TypeText(Control<QLineEdit>(*dialog_, "lbeBase"), QStringLiteral("стар"));
        // The same dialog object is shown again, so its tab and check box must survive the
        // closing. The typed stem survives because it was stored in slot 0 while typing.
        dialog_->reject();
        Show();
        QCOMPARE(Control<QTabWidget>(*dialog_, "tbcWord")->currentIndex(), TfrmItem::kPrefixTab);
        QVERIFY(!Control<QCheckBox>(*dialog_, "chbVp")->isChecked());
        QCOMPARE(Control<QLineEdit>(*dialog_, "lbeBase")->text(), QStringLiteral("стар"));
        // With the main word empty, the joining space after "стар" is still there.
        QCOMPARE(Preview(), QStringLiteral("[ИП] стар "));
        QCOMPARE(dialog_->focusWidget(), Control<QLineEdit>(*dialog_, "lbeBase"));
    }

    // The scripted steps: a refused accept, then the main word typed and accepted.
    void refusedAcceptThenAcceptedThroughTheSeam() {
        // Each step is an action and whether to accept after it. The first does nothing and
        // accepts, which is refused because the main word is missing, so the dialog stays open for
        // the second, which types the stem and accepts again.
        prompts_.ExpectModalSteps(
            {{{}, true},
             {[this](QDialog&) { TypeText(Control<QLineEdit>(*dialog_, "lbeBase"), QStringLiteral("Ключ")); }, true}});
        // One error is queued for the two accepts: the second one must go through without a
        // prompt.
        prompts_.ExpectError();
        QVERIFY(prompts_.ShowModal(*dialog_));
        QVERIFY(!dialog_->isVisible());
        QCOMPARE(currentItem_[7], B("ключ"));
    }

    // The button lies in the tab strip's free corner: inside the window, over no other control,
    // its caption in full, after the seven edits for the keyboard (see startsAsGiven).
    void declensionButtonHidesAndClipsNothing() {
        Show();
        auto* button = Control<QPushButton>(*dialog_, "btnDeclension");
        QCOMPARE(button->text(), QStringLiteral("Склонение..."));
        QVERIFY(button->isVisible());
        // All places are compared in the coordinates of the dialog, since the button, the tabs and
        // the other controls may have different parents.
        const QRect place(button->mapTo(dialog_.get(), QPoint(0, 0)), button->size());
        QVERIFY(dialog_->rect().contains(place));
        // A button narrower than its size hint would cut its caption.
        QVERIFY(button->width() >= button->sizeHint().width());
        auto* tabs = Control<QTabWidget>(*dialog_, "tbcWord")->findChild<QTabBar*>();
        for (int i = 0; i < tabs->count(); ++i) {
            const QRect tab(tabs->mapTo(dialog_.get(), tabs->tabRect(i).topLeft()), tabs->tabRect(i).size());
            QVERIFY2(!place.intersects(tab), qPrintable(tabs->tabText(i)));
        }
        for (QWidget* other : dialog_->findChildren<QWidget*>()) {
            // Left out are the button itself, hidden widgets, those that contain the button or lie
            // within it, widgets of other windows and the tab bar's own children. The tabs
            // themselves were checked one by one above.
            if (other == button || !other->isVisible() || other->isAncestorOf(button) || button->isAncestorOf(other) ||
                other->window() != dialog_.get() || other->parentWidget() == tabs) {
                continue;
            }
            const QRect rect(other->mapTo(dialog_.get(), QPoint(0, 0)), other->size());
            // Widgets without a name are passed over, so a new control takes part in this check
            // only if it is given an object name.
            if (!other->objectName().isEmpty()) {
                QVERIFY2(!place.intersects(rect), qPrintable(other->objectName()));
            }
        }
    }

    void declensionFillsAllFourteenSlots() {
        Show();
        Decline(QStringLiteral("Старый сундук"), true, [](QDialog& prompt) {
            QCOMPARE(Control<QComboBox>(prompt, "cmbGender")->currentIndex(), 0); // masculine
            QVERIFY(!Control<QCheckBox>(prompt, "chbAnimate")->isChecked());
            QCOMPARE(Readings(prompt).size(), 1);
            QVERIFY(Control<QLabel>(prompt, "sttNote")->text().isEmpty());
        });
        // The first seven texts are the adjective, the last seven the noun. "Сундук" is inanimate,
        // so its accusative equals the nominative: slots 8 and 11 are both empty, and the
        // adjective has "ый" in both places.
        QCOMPARE(Slots(currentItem_),
                 (QStringList{"стар", "ый", "ого", "ому", "ый", "ым", "ом", "сундук", "", "а", "у", "", "ом", "е"}));
        // The main word's tab is in view, so the edits must be refilled from the new slots without
        // a change of tab.
        QCOMPARE(ItemEdit(*dialog_, 0)->text(), QStringLiteral("сундук"));
        QCOMPARE(ItemEdit(*dialog_, 2)->text(), QStringLiteral("а"));
        QCOMPARE(Preview(), QStringLiteral("[ИП] старый сундук  [ВП] старый сундук"));
    }

    void declensionCancelledChangesNothing() {
        currentItem_ = Item({{7, "стол"}});
        Show();
        Decline(QStringLiteral("старый сундук"), false);
        QCOMPARE(Slots(currentItem_), Slots(Item({{7, "стол"}})));
        QCOMPARE(ItemEdit(*dialog_, 0)->text(), QStringLiteral("стол"));
    }

    // The prompt starts from the object's nominative, with the gender and animacy it finds.
    void declensionStartsFromTheObject() {
        currentItem_ = Item({{0, "сер"}, {1, "ая"}, {7, "мыш"}, {8, "ь"}});
        Show();
        // Decline is not used here, because it would type over the text that the prompt starts
        // with. That text is put together from the slots: "сер" + "ая", a space, "мыш" + "ь".
        prompts_.ExpectModal(false, [](QDialog& prompt) {
            QCOMPARE(Control<QLineEdit>(prompt, "edtText")->text(), QStringLiteral("серая мышь"));
            QCOMPARE(Control<QComboBox>(prompt, "cmbGender")->currentIndex(), 1); // feminine
            QVERIFY(Control<QCheckBox>(prompt, "chbAnimate")->isChecked());
        });
        Click(*dialog_, "btnDeclension");
    }

    // Several readings: all listed, the most frequent first; the animacy given chooses among them.
    void declensionChoosesAmongReadings() {
        Show();
        Decline(QStringLiteral("лев"), true, [](QDialog& prompt) {
            QCOMPARE(Readings(prompt).size(), 2);
            QVERIFY(Control<QCheckBox>(prompt, "chbAnimate")->isChecked());
            // Unticking the box leaves the one inanimate reading. Its accusative is the same as
            // its nominative, hence the empty slot 11 in the result below.
            QTest::mouseClick(Control<QCheckBox>(prompt, "chbAnimate"), Qt::LeftButton); // inanimate: the currency
            QCOMPARE(Readings(prompt).size(), 1);
        });
        // Only the main word is compared: mid(7) skips the seven prefix slots.
        QCOMPARE(Slots(currentItem_).mid(7), (QStringList{"лев", "", "а", "у", "", "ом", "е"}));

        Decline(QStringLiteral("шкаф"), true, [](QDialog& prompt) {
            QCOMPARE(Readings(prompt).size(), 2); // о шкафе, and в шкафу as the second
            // The second row is the one with the other prepositional form, so slot 13 must become
            // "у" instead of "е". The row selected at accepting decides what is stored.
            Control<QListWidget>(prompt, "lstReadings")->setCurrentRow(1);
        });
        QCOMPARE(Slots(currentItem_).mid(7), (QStringList{"шкаф", "", "а", "у", "", "ом", "у"}));
    }

    void declensionMarksAGuess() {
        Show();
        Decline(QStringLiteral("шмоталка"), true, [](QDialog& prompt) {
            QVERIFY(Control<QLabel>(prompt, "sttNote")->text().contains(QStringLiteral("угаданы")));
            QVERIFY(Readings(prompt).first().contains(QStringLiteral("угадано")));
        });
        // Guessed forms are stored like those from the dictionary. The stem is the part that all
        // forms share, "шмоталк", and the endings follow it.
        QCOMPARE(Slots(currentItem_).mid(7), (QStringList{"шмоталк", "а", "и", "е", "у", "ой", "е"}));
    }

    // Unticking «одушевлённый» on a word the dictionary has only as animate changes the
    // accusative alone; a gender it lacks changes only the gender.
    void declensionChangesOnlyWhatTheAuthorChanges() {
        Show();
        Decline(QStringLiteral("пёс"), true, [](QDialog& prompt) {
            QTest::mouseClick(Control<QCheckBox>(prompt, "chbAnimate"), Qt::LeftButton);
            QVERIFY(!Control<QCheckBox>(prompt, "chbAnimate")->isChecked());
            QVERIFY(Readings(prompt).first().contains(QStringLiteral("ВП пёс")));
            QVERIFY(Control<QLabel>(prompt, "sttNote")->text().isEmpty()); // not a guess
        });
        // The forms "пёс", "пса" and "псу" share only their first letter, so the stem is "п" and
        // the rest goes into the endings. Slot 11 has "ёс" like the nominative, while the other
        // cases are untouched.
        QCOMPARE(Slots(currentItem_).mid(7), (QStringList{"п", "ёс", "са", "су", "ёс", "сом", "се"}));

        Decline(QStringLiteral("дверь"), true, [](QDialog& prompt) {
            auto* gender = Control<QComboBox>(prompt, "cmbGender");
            gender->setCurrentIndex(0);
            // Setting the index from code does not send activated, which QComboBox keeps for a
            // choice made by the user. The test sends it by hand so that the prompt reacts as it
            // would to the author.
            emit gender->activated(0); // masculine, as the author chooses it
            QVERIFY(Readings(prompt).first().startsWith(QStringLiteral("м. р.")));
        });
        // The forms are still those of the feminine "дверь": the instrumental is "дверью". Only
        // the label of the reading became masculine.
        QCOMPARE(Slots(currentItem_).mid(7), (QStringList{"двер", "ь", "и", "и", "ь", "ью", "и"}));
    }

    // Every reading says its gender, animacy, number and second locative.
    void declensionLabelsEveryReading() {
        Show();
        Decline(QStringLiteral("рот"), false, [](QDialog& prompt) {
            const QStringList rows = Readings(prompt);
            // One spelling gives three readings. The ordinary inanimate one comes first, then the
            // same with the second locative, then the animate one.
            QCOMPARE(rows.size(), 3);
            QVERIFY2(rows[0].startsWith(QStringLiteral("м. р., неодуш.:")), qPrintable(rows[0]));
            QVERIFY2(rows[1].startsWith(QStringLiteral("м. р., неодуш., ПП местный:")), qPrintable(rows[1]));
            QVERIFY2(rows[2].startsWith(QStringLiteral("м. р., одуш.:")), qPrintable(rows[2]));
        });
        Decline(QStringLiteral("пчёлы"), false, [](QDialog& prompt) {
            QVERIFY2(Readings(prompt).first().startsWith(QStringLiteral("мн. ч., одуш.:")),
                     qPrintable(Readings(prompt).first()));
        });
    }

    // A form in another case is answered with its nominative, which the author may take.
    void declensionOffersTheNominativeOfAnotherForm() {
        Show();
        Decline(QStringLiteral("книгу"), true, [](QDialog& prompt) {
            auto* take = Control<QPushButton>(prompt, "btnNominative");
            QVERIFY(take->isVisible());
            QCOMPARE(take->text(), QStringLiteral("Склонять «книга»"));
            // As long as the text is not a nominative it cannot be accepted. Taking the offered
            // form replaces the text, hides the offer and makes accepting possible again.
            QVERIFY(!Control<QPushButton>(prompt, "btnOk")->isEnabled());
            QTest::mouseClick(take, Qt::LeftButton);
            QCOMPARE(Control<QLineEdit>(prompt, "edtText")->text(), QStringLiteral("книга"));
            QVERIFY(!take->isVisible());
            QVERIFY(Control<QPushButton>(prompt, "btnOk")->isEnabled());
        });
        QCOMPARE(Slots(currentItem_).mid(7), (QStringList{"книг", "а", "и", "е", "у", "ой", "е"}));
    }

    // A name whose second word depends on the first: the note says what names the object, and the
    // head word alone is a reading of its own.
    void declensionSaysWhichWordsNameATwoWordObject() {
        Show();
        Decline(QStringLiteral("мешок золота"), true, [](QDialog& prompt) {
            const QString note = Control<QLabel>(prompt, "sttNote")->text();
            QVERIFY2(note.contains(QStringLiteral("словами «мешок золота» или одним словом «золота»")),
                     qPrintable(note));
            QVERIFY2(note.contains(QStringLiteral("одно «мешок» его не назовёт")), qPrintable(note));
            const QStringList rows = Readings(prompt);
            const auto alone = std::find_if(rows.begin(), rows.end(), [](const QString& row) {
                return row.contains(QStringLiteral("только «мешок»"));
            });
            // The row must be found before its distance from the start is used as a row number:
            // end() would give a number one past the last row.
            QVERIFY(alone != rows.end());
            Control<QListWidget>(prompt, "lstReadings")->setCurrentRow(static_cast<int>(alone - rows.begin()));
            QVERIFY(Control<QLabel>(prompt, "sttNote")->text().contains(QStringLiteral("словом «мешок»")));
        });
        // Only the head word was chosen, so it fills the main word and all seven prefix slots are
        // empty. "Мешок" and "мешка" share "меш", which becomes the stem.
        QCOMPARE(Slots(currentItem_),
                 (QStringList{"", "", "", "", "", "", "", "меш", "ок", "ка", "ку", "ок", "ком", "ке"}));

        Decline(QStringLiteral("старый сундук"), false, [](QDialog& prompt) { // the main word is the head
            QVERIFY(Control<QLabel>(prompt, "sttNote")->text().isEmpty());
            QVERIFY(!Readings(prompt).join(QLatin1Char('\n')).contains(QStringLiteral("только")));
        });
    }

    // A gender the adjective does not agree with is refused, and the gender box stays open to
    // choose the right one again.
    void declensionKeepsTheGenderBoxUsableAfterARefusal() {
        Show();
        Decline(QStringLiteral("красная лампа"), true, [](QDialog& prompt) {
            auto* gender = Control<QComboBox>(prompt, "cmbGender");
            gender->setCurrentIndex(0);
            emit gender->activated(0); // masculine: «красная» does not agree
            QVERIFY(!Control<QPushButton>(prompt, "btnOk")->isEnabled());
            QVERIFY(Readings(prompt).isEmpty());
            // The refusal empties the list and disables accepting, but gender and animacy must
            // stay usable. Otherwise the author could get out of the refusal only by typing the
            // text again.
            QVERIFY(gender->isEnabled());
            QVERIFY(Control<QCheckBox>(prompt, "chbAnimate")->isEnabled());
            gender->setCurrentIndex(1);
            emit gender->activated(1); // feminine again
            QVERIFY(Control<QPushButton>(prompt, "btnOk")->isEnabled());
            QVERIFY(!Readings(prompt).isEmpty());
        });
        QCOMPARE(Slots(currentItem_).mid(7), (QStringList{"ламп", "а", "ы", "е", "у", "ой", "е"}));
    }

    void declensionRefusesWhatIsNotAnObject() {
        Show();
        // Three kinds of refusal: an adjective that does not agree with its noun, a word with a
        // digit in it, and no text at all. Each needs a note that gives a reason, and none may
        // list a reading.
        for (const QString& text : {QStringLiteral("старое дверь"), QStringLiteral("стол2"), QString()}) {
            Decline(text, false, [text](QDialog& prompt) {
                QVERIFY2(!Control<QPushButton>(prompt, "btnOk")->isEnabled(), qPrintable(text));
                QVERIFY2(!Control<QLabel>(prompt, "sttNote")->text().isEmpty(), qPrintable(text));
                QVERIFY(Readings(prompt).isEmpty());
            });
        }
        QCOMPARE(Slots(currentItem_), Slots(TItem{}));
    }

    // The real modal dialog, driven with the keyboard alone, through the program's own prompts.
    void realModalDialogWithTheKeyboard() {
        TQtPrompts real;
        // A dialog of its own, since the one made by init is tied to the scripted prompts. Both
        // work on currentItem_, but the other one is not shown in this test.
        TfrmItem dialog(currentItem_, real);
        const TModalWatchdog watchdog;
        bool messageSeen = false;
        bool refusedKeptOpen = false;
        const auto pressAccept = [] {
            // Six presses lead from the stem to lbePp, the seventh to btnDeclension and the eighth
            // to Button1. The focus must be in the stem at the start, which both callers wait for
            // or check first.
            for (int i = 0; i < 8; ++i) { // from the stem edit over the six endings and "Склонение..." to "Принять"
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        };
        // ShowModal blocks until the dialog closes, so the steps are queued first and run inside
        // its event loop.
        QTimer::singleShot(0, &dialog, [&] {
            QCOMPARE(QApplication::activeModalWidget(), &dialog);
            QTRY_COMPARE(QApplication::focusWidget(),
                         Control<QLineEdit>(dialog, "lbeBase")); // once the window is active
            // The message box blocks in the same way within pressAccept. The step that reads and
            // closes it therefore has to be queued before the accept that opens it.
            QTimer::singleShot(0, &dialog, [&] {
                QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr);
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                messageSeen = box->text() == QStringLiteral("Должно быть основное слово!") &&
                              box->windowTitle() == QStringLiteral("Ошибка") && box->icon() == QMessageBox::Critical;
                QTest::keyClick(box, Qt::Key_Return);
            });
            pressAccept(); // refused: no main word yet
            // By now the box is closed and the dialog must again be the active modal window. The
            // outcome is kept in a flag and verified after ShowModal, where a failed check ends
            // the test function itself.
            refusedKeptOpen = dialog.isVisible() && QApplication::activeModalWidget() == &dialog;
            QCOMPARE(dialog.focusWidget(), Control<QLineEdit>(dialog, "lbeBase"));
            // The offscreen platform has no window manager to give the dialog back its activation.
            QTest::qWait(50);
            dialog.activateWindow();
            QTRY_COMPARE(QApplication::focusWidget(), Control<QLineEdit>(dialog, "lbeBase"));
            TypeText(QApplication::focusWidget(), QStringLiteral("Сундук"));
            pressAccept();
        });
        QVERIFY(real.ShowModal(dialog));
        // The flags also prove that the queued steps really ran: an accept that went through
        // without the refusal would leave them false.
        QVERIFY(messageSeen);
        QVERIFY(refusedKeptOpen);
        QCOMPARE(currentItem_[7], B("сундук"));
        QVERIFY(!dialog.isVisible());
    }
};

// Creates the application object, runs every test of the class and returns the number of failures
// as the exit code. As the class with Q_OBJECT is declared in a source file, the moc output has to
// be included after it.
QTEST_MAIN(TItemDialogTest)
#include "item_dialog_test.moc"
