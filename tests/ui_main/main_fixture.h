// Shared by the main-window tests: the four windows on scripted prompts, and ways to drive them.
#pragma once

#include "codepage.h"
#include "scripted_prompts.h"
#include "startup.h"
#include "text_widgets.h"
#include "untMain.h"
#include "untTemplateElement.h"
#include "worked_example_report.h"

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
    auto& element = static_cast<TfrmTemplateElement&>(dialog);
    if (element.cmbCode->currentIndex() != code) {
        element.cmbCode->setCurrentIndex(code);
        element.cmbCodeChange(); // what the user's choice of the entry runs
    }
    if (code == 0) {
        element.cmbParameter->setCurrentIndex(element.cmbParameter->findText(param));
    } else {
        element.cmbParameter->setEditText(param);
    }
}

struct TMainFixture {
    TScriptedPrompts prompts;
    std::unique_ptr<TWindows> windows = CreateWindows(prompts);
    TfrmMain& main = *windows->frmMain;
    TfrmTemplateElement& element = *windows->frmTemplateElement;
    TModel& model = main.Model();

    void ExpectElement(int code, const char* param) {
        prompts.ExpectModal(true, [code, text = U(param)](QDialog& d) { FillElementDialog(d, code, text); });
    }

    // Builds templates through the editor's own commands: "Добавить" in "Шаблоны" for the first
    // element of each, "Добавить" in "Шаблон" for the others.
    void AddTemplate(const std::vector<TElementSpec>& elements) {
        bool first = true;
        for (const auto& spec : elements) {
            ExpectElement(spec.Code, spec.Param);
            if (first) {
                QTest::mouseClick(main.Button1, Qt::LeftButton);
            } else {
                QTest::mouseClick(main.btnAddTemp, Qt::LeftButton);
            }
            first = false;
        }
    }

    // Selects a row as the user does, with the mouse.
    void ClickTemplate(int row) {
        const QRect rect = main.lstTemplates->visualItemRect(main.lstTemplates->item(row));
        QTest::mouseClick(main.lstTemplates->viewport(), Qt::LeftButton, {}, rect.center());
    }
    void ClickElement(int row) {
        const QRect rect = main.lsvTemplate->visualRect(main.lsvTemplate->model()->index(row, 0));
        QTest::mouseClick(main.lsvTemplate->viewport(), Qt::LeftButton, {}, rect.center());
    }
    void ClickBelowElements() {
        QWidget* viewport = main.lsvTemplate->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(viewport->width() / 2, viewport->height() - 3));
    }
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
    model.Command.Templates = {TTemplate{{{0, W("ВП")}, {1, W("ключом")}}, {}, {}}, TTemplate{{{0, W("ВП")}}, {}, {}}};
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
