// The main window's report pane: read-only plain text without a border of its own, which marks
// that it has the keyboard focus with a line around its text, as the list boxes mark theirs.
#pragma once

#include <QEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QPalette>
#include <QPlainTextEdit>

namespace veltron {

class TReportPane final : public QPlainTextEdit {
public:
    explicit TReportPane(QWidget* parent) : QPlainTextEdit(parent) {
        // Room for the mark between the text, which scrolls, and the pane's edge, which does not.
        setViewportMargins(kMark, kMark, kMark, kMark);
    }

protected:
    // The margins are the pane's own paint (the text is its viewport's), so the mark goes there.
    bool event(QEvent* event) override {
        const bool handled = QPlainTextEdit::event(event);
        if (event->type() == QEvent::Paint && hasFocus()) {
            QPainter painter(this);
            painter.setPen(palette().color(QPalette::Active, QPalette::Highlight));
            painter.drawRect(viewport()->geometry().adjusted(-kMark, -kMark, kMark - 1, kMark - 1));
        }
        return handled;
    }

    void focusInEvent(QFocusEvent* event) override {
        QPlainTextEdit::focusInEvent(event);
        update();
    }

    void focusOutEvent(QFocusEvent* event) override {
        QPlainTextEdit::focusOutEvent(event);
        update();
    }

private:
    static constexpr int kMark = 1;
};

} // namespace veltron
