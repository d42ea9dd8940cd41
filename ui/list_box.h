// A list view that reports a double click anywhere in it, once the view has handled the click
// itself (so a click's own selection comes first), as the windows' list boxes do.
#pragma once

#include <QMouseEvent>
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

private:
    std::function<void()> onDoubleClick_;
};

} // namespace veltron
