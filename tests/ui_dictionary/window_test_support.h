// Small helpers shared by the dictionary window and item dialog tests.
#pragma once

#include "core/codepage.h"
#include "core/model.h"
#include "tests/ui_support/controls.h"
#include "tests/ui_support/scripted_prompts.h"
#include "ui/text_widgets.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <string>
#include <string_view>

namespace veltron::testing {

// Model text as the widgets show it.
inline QString Q(std::string_view cp1251) {
    return ToQString(cp1251);
}
// A fixed text of the test, written in UTF-8, as model bytes.
inline std::string B(std::string_view utf8) {
    return Cp1251(utf8);
}

// Types the text key by key (QTest::keyClicks cannot send non-ASCII characters in Qt 6.4).
inline void TypeText(QWidget* widget, const QString& text) {
    for (const QChar ch : text) {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// The 14 slots of an object, for comparisons that name the slot that differs.
inline QStringList Slots(const TItem& item) {
    QStringList texts;
    for (const std::string& text : item) {
        texts << ToQString(text);
    }
    return texts;
}

inline QStringList Rows(const QAbstractItemView& list) {
    QStringList rows;
    const QAbstractItemModel* model = list.model();
    for (int row = 0; row < model->rowCount(); ++row) {
        rows << model->index(row, 0).data().toString();
    }
    return rows;
}

// The selected row, or -1.
inline int SelectedRow(const QAbstractItemView& list) {
    const QModelIndexList rows = list.selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.constFirst().row();
}

// The objectNames of the window's keyboard-focusable controls in their tab order, from the first.
inline QStringList TabOrder(QWidget* first) {
    QStringList names;
    QWidget* widget = first;
    do {
        // A widget with a focus proxy (the tab control) is reached through the proxy (its tab bar).
        if (widget->window() == first->window() && (widget->focusPolicy() & Qt::TabFocus) != 0 &&
            widget->isVisibleTo(first->window()) && widget->focusProxy() == nullptr) {
            names << widget->objectName();
        }
        widget = widget->nextInFocusChain();
    } while (widget != first);
    return names;
}

// For tests that drive real modal windows: should a driving step fail and leave a window open,
// the topmost modal window is cancelled after a while, so that the test ends instead of hanging.
class TModalWatchdog {
public:
    explicit TModalWatchdog(int intervalMs = 5000) {
        timer_.setInterval(intervalMs);
        QObject::connect(&timer_, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                dialog->reject();
            }
        });
        timer_.start();
    }

private:
    QTimer timer_;
};

// No window may be left open by a test, and every queued answer must have been asked for.
inline QString LeftOver(const TScriptedPrompts& prompts) {
    QStringList problems = prompts.Problems();
    if (QApplication::activeModalWidget() != nullptr) {
        problems
            << QStringLiteral("a modal window is still open: %1").arg(QApplication::activeModalWidget()->objectName());
    }
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible()) {
            problems << QStringLiteral("a window is still shown: %1").arg(widget->objectName());
        }
    }
    return problems.join(QLatin1Char('\n'));
}

} // namespace veltron::testing
