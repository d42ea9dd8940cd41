/*
 * Builds the tree through one stack of pointers to the open containers: a start pushes what Put
 * returns, an end pops it, a scalar is only put. A key waits in key_ for the value after it.
 */
#include "jsonio/json_tree.h"

#include <utility>

namespace veltron {

void TJsonTreeBuilder::Consume(TJsonEvent& event) {
    switch (event.Kind) {
    case TJsonEventKind::Key:
        key_.swap(event.Text);
        return;
    case TJsonEventKind::ObjectEnd:
    case TJsonEventKind::ArrayEnd:
        open_.pop_back();
        break;
    case TJsonEventKind::ObjectStart:
        // The pointer stays valid while the container is open: new values go into it or deeper, so
        // the vector that holds it does not grow before its end.
        open_.push_back(&Put(TJson::object()));
        return;
    case TJsonEventKind::ArrayStart:
        open_.push_back(&Put(TJson::array()));
        return;
    default:
        Put(ScalarOf(event));
        break;
    }
    complete_ = open_.empty();
}

// root_ needs no reset, since with the stack empty the next Put overwrites it.
TJson TJsonTreeBuilder::Take() {
    complete_ = false;
    return std::move(root_);
}

TJson TJsonTreeBuilder::ScalarOf(const TJsonEvent& event) {
    switch (event.Kind) {
    case TJsonEventKind::Boolean:
        return event.Boolean;
    case TJsonEventKind::Integer:
        return event.Integer;
    case TJsonEventKind::Unsigned:
        return event.Unsigned;
    case TJsonEventKind::Float:
        return event.Float;
    case TJsonEventKind::String:
        return event.Text;
    default:
        return nullptr;
    }
}

// Keys are appended without a search, since the reader has checked them already.
TJson& TJsonTreeBuilder::Put(TJson value) {
    if (open_.empty()) {
        root_ = std::move(value);
        return root_;
    }
    TJson& parent = *open_.back();
    if (parent.is_object()) {
        auto& members = parent.get_ref<TJson::object_t&>();
        members.emplace_back(key_, std::move(value));
        return members.back().second;
    }
    auto& elements = parent.get_ref<TJson::array_t&>();
    elements.push_back(std::move(value));
    return elements.back();
}

} // namespace veltron
