// Shared by the main-window tests: the windows on scripted prompts, and ways to drive them.
#pragma once

#include "core/codepage.h"
#include "tests/support/worked_example_report.h"
#include "tests/ui_support/controls.h"
#include "tests/ui_support/scripted_prompts.h"
#include "ui/startup.h"
#include "ui/text_widgets.h"
#include "ui/untMain.h"
#include "ui/untTemplateElement.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

namespace veltron::testing {

// Types text as the user would, one key event per character (QTest::keyClicks asserts on Cyrillic).
inline void TypeText(QWidget* widget, const QString& text) {
    for (const QChar ch : text) {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

inline QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}
inline std::string W(const char* utf8) {
    return Cp1251(utf8);
}

// One element as the tests write it: code and parameter, the parameter in UTF-8.
struct TElementSpec {
    int Code;
    const char* Param;
};

// Sets the element dialog as the user would leave it before pressing "Принять".
inline void FillElementDialog(QDialog& dialog, int code, const QString& param) {
    auto* codes = Control<QComboBox>(dialog, "cmbCode");
    if (codes->currentIndex() != code) {
        ChooseEntry(*codes, code);
    }
    auto* parameter = Control<QComboBox>(dialog, "cmbParameter");
    if (code == 0) {
        parameter->setCurrentIndex(parameter->findText(param));
    } else {
        parameter->setEditText(param);
    }
}

struct TMainFixture {
    TScriptedPrompts prompts;
    std::unique_ptr<TWindows> windows = CreateWindows(prompts);
    TfrmMain& main = *windows->frmMain;
    TfrmTemplateElement& element = *windows->frmTemplateElement;
    TModel& model = windows->Model;

    [[nodiscard]] QListWidget* Templates() const { return Control<QListWidget>(main, "lstTemplates"); }
    [[nodiscard]] QTableWidget* Elements() const { return Control<QTableWidget>(main, "lsvTemplate"); }

    void ExpectElement(int code, const char* param) {
        prompts.ExpectModal(true, [code, text = U(param)](QDialog& d) { FillElementDialog(d, code, text); });
    }

    // Builds templates through the editor's own commands: "Добавить" in "Шаблоны" for the first
    // element of each, "Добавить" in "Шаблон" for the others.
    void AddTemplate(const std::vector<TElementSpec>& elements) {
        bool first = true;
        for (const auto& spec : elements) {
            ExpectElement(spec.Code, spec.Param);
            Click(main, first ? "Button1" : "btnAddTemp");
            first = false;
        }
    }

    // Selects a row as the user does, with the mouse.
    void ClickTemplate(int row) {
        const QRect rect = Templates()->visualItemRect(Templates()->item(row));
        QTest::mouseClick(Templates()->viewport(), Qt::LeftButton, {}, rect.center());
    }
    void ClickElement(int row) {
        const QRect rect = Elements()->visualRect(Elements()->model()->index(row, 0));
        QTest::mouseClick(Elements()->viewport(), Qt::LeftButton, {}, rect.center());
    }
    void ClickBelowElements() {
        QWidget* viewport = Elements()->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(viewport->width() / 2, viewport->height() - 3));
    }
    // Edits an element as the user does: a double click on its row.
    void DoubleClickElement(int row) {
        const QRect rect = Elements()->visualRect(Elements()->model()->index(row, 1));
        // The view takes a double click as such only after the press that begins it.
        QTest::mouseClick(Elements()->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(Elements()->viewport(), Qt::LeftButton, {}, rect.center());
    }
};

// The base of the main-window test classes: fresh windows for every test, and after it, every
// queued answer asked for, nothing unexpected shown and no window left open.
class TMainWindowTest : public QObject {
    Q_OBJECT

public:
    enum class TStart { Hidden, Shown };
    // The element dialog's own tests show it without the editor and leave it to the clean-up to hide.
    enum class TElementDialog { MustBeClosed, MayStayOpen };
    explicit TMainWindowTest(TStart start = TStart::Hidden, TElementDialog element = TElementDialog::MustBeClosed)
        : start_(start), element_(element) {}

protected:
    std::unique_ptr<TMainFixture> f_;

private slots:
    void init() {
        f_ = std::make_unique<TMainFixture>();
        if (start_ == TStart::Shown) {
            f_->main.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f_->main));
        }
    }

    void cleanup() {
        QStringList problems = f_->prompts.Problems();
        if (f_->element.isVisible() && element_ == TElementDialog::MustBeClosed) {
            problems << QStringLiteral("the element dialog is still shown");
        }
        f_->element.hide();
        if (QApplication::activeModalWidget() != nullptr) {
            problems << QStringLiteral("a modal window is still open");
        }
        f_.reset();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

private:
    TStart start_;
    TElementDialog element_;
};

} // namespace veltron::testing

namespace veltron::testing {

// The worked example of the phrase analysis: two verb forms, two objects, two templates.
inline TItem ExampleItem(const char* prefixStem, std::vector<const char*> prefixEndings, const char* mainStem) {
    TItem item{};
    item[kPrefixStemSlot] = W(prefixStem);
    for (std::size_t i = 0; i < prefixEndings.size(); ++i) {
        item[1 + i] = W(prefixEndings[i]);
    }
    item[kMainStemSlot] = W(mainStem);
    const char* mainEndings[] = {"", "а", "у", "", "ом", "е"};
    for (std::size_t i = 0; i < kCaseCount; ++i) {
        item[8 + i] = W(mainEndings[i]);
    }
    return item;
}

inline void SetExampleVerbs(TModel& model) {
    model.Command.Verbs = {W("открыть"), W("отопри")};
}

inline void SetExampleDictionary(TModel& model) {
    model.ItemList.Assign(
        {ExampleItem("", {}, "ключ"), ExampleItem("стар", {"ый", "ого", "ому", "ый", "ым", "ом"}, "сундук")});
}

inline void SetExampleTemplates(TModel& model) {
    model.Command.Templates = {TTemplate{{{0, W("ВП")}, {1, W("ключом")}}, {}}, TTemplate{{{0, W("ВП")}}, {}}};
}

inline const char* const kExamplePhrase = "Открыть  старый сундук ";

// Lines 1 to 35 of the worked example's report; the two credit lines follow.
inline QStringList ExampleReport() {
    QStringList lines;
    for (const std::string& line : worked_example::ReportLines()) {
        lines << QString::fromStdString(line);
    }
    return lines.mid(0, worked_example::kLinesBeforeCredits);
}

} // namespace veltron::testing
