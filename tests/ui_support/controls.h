// Window tests reach a window's controls only by their objectName, as the user knows them by
// their place and caption.
#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <QtGlobal>
#include <array>
#include <cstddef>

namespace veltron::testing {

// The window's control of that name and kind. A missing control is no fault of the window under
// test but of the test or of a renamed control; it stops the test program at once, with its name.
template <class T> T* Control(const QWidget& window, const char* name) {
    auto* control = window.findChild<T*>(QString::fromLatin1(name));
    if (control == nullptr) {
        qFatal("%s has no control %s of the kind asked for", qPrintable(window.objectName()), name);
    }
    return control;
}

// Clicks a button as the user does. A disabled button cannot be pressed: that fails the test (the
// click is not made), rather than passing silently over a button the rules left off.
inline void Click(const QWidget& window, const char* name) {
    auto* button = Control<QAbstractButton>(window, name);
    QVERIFY2(button->isEnabled(), qPrintable(QStringLiteral("%1 is disabled").arg(QString::fromLatin1(name))));
    QTest::mouseClick(button, Qt::LeftButton);
}

// Runs the command of a button that its rule has disabled, to check that the command itself changes
// nothing then; the button is disabled again afterwards.
inline void ClickDisabled(const QWidget& window, const char* name) {
    auto* button = Control<QAbstractButton>(window, name);
    QVERIFY2(!button->isEnabled(), qPrintable(QStringLiteral("%1 is enabled").arg(QString::fromLatin1(name))));
    button->setEnabled(true);
    QTest::mouseClick(button, Qt::LeftButton);
    button->setEnabled(false);
}

// The item dialog's seven edits in slot order: edit k shows slot tab * 7 + k.
inline QLineEdit* ItemEdit(const QWidget& dialog, std::size_t k) {
    static constexpr std::array<const char*, 7> kNames = {"lbeBase", "lbeIp", "lbeRp", "lbeDp",
                                                          "lbeVp",   "lbeTp", "lbePp"};
    return Control<QLineEdit>(dialog, kNames.at(k));
}

// Chooses an entry of a combo box as the user does, so that the box reports the user's choice.
inline void ChooseEntry(QComboBox& combo, int index) {
    combo.setCurrentIndex(index);
    Q_EMIT combo.activated(index);
}

} // namespace veltron::testing
