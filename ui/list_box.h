// A list view as the windows' list boxes are: it reports a double click anywhere in it, once the
// view has handled the click itself (so a click's own selection comes first), and its frame shows
// when it has the keyboard focus (the style marks only a current row, which a list may not have).
#pragma once

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <functional>
#include <utility>

namespace veltron {

template <class TView> class TListBox final : public TView {
public:
    explicit TListBox(QWidget* parent) : TView(parent) {}

    void SetDoubleClickHandler(std::function<void()> handler) { onDoubleClick_ = std::move(handler); }

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        TView::mouseDoubleClickEvent(event);
        if (event->button() == Qt::LeftButton && onDoubleClick_) {
            onDoubleClick_();
        }
    }

    // The frame is the list's own paint (the rows are its viewport's), so the mark goes on it.
    bool event(QEvent* event) override {
        const bool handled = TView::event(event);
        if (event->type() == QEvent::Paint && this->hasFocus()) {
            QPainter painter(this);
            painter.setPen(this->palette().color(QPalette::Active, QPalette::Highlight));
            painter.drawRect(this->rect().adjusted(0, 0, -1, -1));
        }
        return handled;
    }

    void focusInEvent(QFocusEvent* event) override {
        TView::focusInEvent(event);
        this->update();
    }

    void focusOutEvent(QFocusEvent* event) override {
        TView::focusOutEvent(event);
        this->update();
    }

private:
    std::function<void()> onDoubleClick_;
};

} // namespace veltron
