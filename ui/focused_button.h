// Enter on a focused push button presses it, in a dialog that has no default button (so an Enter
// elsewhere, in an edit or a list, runs no command).
#pragma once

#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace veltron {

// True when the key was Enter on a focused, enabled push button of the window, which is then pressed.
inline bool PressFocusedButton(const QWidget& window, const QKeyEvent& event) {
    const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    auto* button = qobject_cast<QPushButton*>(window.focusWidget());
    if (!enter || button == nullptr || !button->isEnabled() ||
        (event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        return false;
    }
    button->click();
    return true;
}

} // namespace veltron
