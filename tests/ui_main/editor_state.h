// The template editor's visible state in one comparable value, for tables of expected outcomes.
#pragma once

#include "tests/ui_main/main_fixture.h"

#include <QGroupBox>
#include <QStringList>

namespace veltron::testing {

// Reads the template editor's widgets into a plain value that a test can compare with an expected
// one. Capture fills it from the live window, operator== leaves out the element part while the
// group is hidden, and the toString specialization at the end prints both values when a comparison
// fails. The defaults describe an empty editor with nothing selected or enabled, so an expected
// value need only set what differs. MirrorFault does not use this value: it holds the widgets
// against the model directly.
struct TEditorState {
    QStringList Templates; // row texts of lstTemplates
    int Template = -1;     // selected row
    bool Group = false;    // grbTemplate visible
    QStringList Elements;  // rows of lsvTemplate as "code param"; only compared while Group
    int Element = -1;
    // Enabled buttons of each group as three letters, '-' for a disabled one: d(elete), u(p), n (down).
    QString TemplateButtons = QStringLiteral("---");
    QString ElementButtons = QStringLiteral("---"); // only compared while Group
    bool Save = false;

    // Once Group is known to be equal, testing it on one side is enough. With the group hidden, a
    // state with leftover element rows equals one with none.
    bool operator==(const TEditorState& other) const {
        return Templates == other.Templates && Template == other.Template && Group == other.Group &&
               Save == other.Save && TemplateButtons == other.TemplateButtons &&
               (!Group ||
                (Elements == other.Elements && Element == other.Element && ElementButtons == other.ElementButtons));
    }
};

// Each button keeps its position: delete and down enabled with up disabled gives "d-n".
inline QString Buttons(const QPushButton* del, const QPushButton* up, const QPushButton* down) {
    QString s;
    s += del->isEnabled() ? QLatin1Char('d') : QLatin1Char('-');
    s += up->isEnabled() ? QLatin1Char('u') : QLatin1Char('-');
    s += down->isEnabled() ? QLatin1Char('n') : QLatin1Char('-');
    return s;
}

inline TEditorState Capture(const TfrmMain& main) {
    TEditorState state;
    for (int i = 0; i < Control<QListWidget>(main, "lstTemplates")->count(); ++i) {
        state.Templates << Control<QListWidget>(main, "lstTemplates")->item(i)->text();
    }
    state.Template = main.SelectedTemplate();
    // Asks whether the group would show if the main window did, so the answer also holds for tests
    // that never show that window.
    state.Group = Control<QGroupBox>(main, "grbTemplate")->isVisibleTo(const_cast<TfrmMain*>(&main));
    // Read even while the group is hidden, as the comparison decides whether the rows count. Both
    // cells of a row must hold an item, since their texts are read unchecked.
    for (int i = 0; i < Control<QTableWidget>(main, "lsvTemplate")->rowCount(); ++i) {
        state.Elements << Control<QTableWidget>(main, "lsvTemplate")->item(i, 0)->text() + QLatin1Char(' ') +
                              Control<QTableWidget>(main, "lsvTemplate")->item(i, 1)->text();
    }
    state.Element = main.SelectedElement();
    state.TemplateButtons = Buttons(Control<QPushButton>(main, "btnDelTemp"), Control<QPushButton>(main, "btnTempUp"),
                                    Control<QPushButton>(main, "btnTempDown"));
    state.ElementButtons =
        Buttons(Control<QPushButton>(main, "btnDelTempEl"), Control<QPushButton>(main, "btnTempElUp"),
                Control<QPushButton>(main, "btnTempElDown"));
    state.Save = Control<QPushButton>(main, "btnSaveTemp")->isEnabled();
    return state;
}

// The lists mirror the model row for row: the template rows, and the element rows of the selected one.
inline QString MirrorFault(TfrmMain& main, const TModel& model) {
    const auto& templates = model.Command.Templates;
    // Checked first, because the selected row is used further down as an index into the model's
    // templates.
    if (static_cast<int>(templates.size()) != Control<QListWidget>(main, "lstTemplates")->count()) {
        return QStringLiteral("%1 templates, %2 rows")
            .arg(templates.size())
            .arg(Control<QListWidget>(main, "lstTemplates")->count());
    }
    const int selected = main.SelectedTemplate();
    if (!templates.empty() && selected < 0) {
        return QStringLiteral("templates but no selected row");
    }
    // Without a selected template or a visible group there are no element rows to hold against the
    // model, so this counts as no fault.
    if (selected < 0 || !Control<QGroupBox>(main, "grbTemplate")->isVisibleTo(&main)) {
        return {};
    }
    const auto& elements = templates[static_cast<std::size_t>(selected)].Elements;
    if (static_cast<int>(elements.size()) != Control<QTableWidget>(main, "lsvTemplate")->rowCount()) {
        return QStringLiteral("%1 elements, %2 rows")
            .arg(elements.size())
            .arg(Control<QTableWidget>(main, "lsvTemplate")->rowCount());
    }
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const int row = static_cast<int>(i);
        // Codes are shown with at least two digits, so 1 must appear as "01" and 12 as "12".
        if (Control<QTableWidget>(main, "lsvTemplate")->item(row, 0)->text() !=
                QString::asprintf("%.2d", elements[i].Code) ||
            Control<QTableWidget>(main, "lsvTemplate")->item(row, 1)->text() != ToQString(elements[i].Param)) {
            return QStringLiteral("element row %1 differs from the model").arg(row);
        }
    }
    // An empty text means that no difference was found.
    return {};
}

} // namespace veltron::testing

namespace QTest {
// QCOMPARE picks this up to print both values, so it must be declared before the first comparison
// of two states.
template <> inline char* toString(const veltron::testing::TEditorState& s) {
    const QString text =
        QStringLiteral("templates [%1] sel %2, group %3, elements [%4] sel %5, buttons %6 / %7, save %8")
            .arg(s.Templates.join(QLatin1Char('|')))
            .arg(s.Template)
            .arg(s.Group ? "shown" : "hidden")
            .arg(s.Elements.join(QLatin1Char('|')))
            .arg(s.Element)
            .arg(s.TemplateButtons, s.ElementButtons)
            .arg(s.Save ? "on" : "off");
    // Qt Test frees the returned text with delete[], so it has to be a qstrdup copy and not a
    // pointer into the temporary byte array.
    return qstrdup(text.toUtf8().constData());
}
} // namespace QTest
