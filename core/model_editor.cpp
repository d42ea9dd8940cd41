/*
 * Applies edits to the model's verbs, templates and objects and records each one in one of two
 * trackers: templates_ covers verbs and templates, which are loaded and saved together as one
 * TCommand, and objects_ covers the dictionary. An edit checks its positions first, then changes
 * the model, and only then calls Changed(), so an edit that throws is not recorded. Loading and
 * saving end with Stored() instead. Edits that would leave an element, verb or object equal to
 * what it was return false and record nothing.
 */
#include "core/model_editor.h"

#include <stdexcept>
#include <utility>

namespace veltron {
namespace {

// Positions count from 0, so with three entries 2 passes and 3 throws; an empty list rejects every
// position.
template <typename TList> void CheckPosition(const TList& list, std::size_t at, const char* what) {
    if (at >= list.size()) {
        throw std::out_of_range(what);
    }
}

template <typename TList> void Erase(TList& list, std::size_t at, const char* what) {
    CheckPosition(list, at, what);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
}

template <typename TList> void Swap(TList& list, std::size_t from, std::size_t to, const char* what) {
    CheckPosition(list, from, what);
    CheckPosition(list, to, what);
    std::swap(list[from], list[to]);
}

} // namespace

TTemplate& TModelEditor::TemplateAt(std::size_t t) {
    CheckPosition(model_.Command.Templates, t, "no such template");
    return model_.Command.Templates[t];
}

std::size_t TModelEditor::AddTemplate() {
    // Must be read before Changed(), since TakeBackAddedTemplate puts this value back.
    revisionBeforeAdd_ = templates_.Revision;
    model_.Command.Templates.emplace_back();
    templates_.Changed();
    revisionAfterAdd_ = templates_.Revision;
    addMayBeTakenBack_ = true;
    return model_.Command.Templates.size() - 1;
}

void TModelEditor::TakeBackAddedTemplate() {
    if (!MayTakeBackAddedTemplate()) {
        throw std::logic_error("no template added just now");
    }
    // Removes the last template, so the added one must still be at the end of the list.
    model_.Command.Templates.pop_back();
    // Restores the earlier revision rather than calling Changed(), so that adding and taking back
    // leaves no trace as an edit.
    templates_.Revision = revisionBeforeAdd_;
    addMayBeTakenBack_ = false;
}

void TModelEditor::DeleteTemplate(std::size_t t) {
    Erase(model_.Command.Templates, t, "no such template");
    templates_.Changed();
}

void TModelEditor::SwapTemplates(std::size_t from, std::size_t to) {
    Swap(model_.Command.Templates, from, to, "no such template");
    templates_.Changed();
}

void TModelEditor::AddElement(std::size_t t, const TElement& element) {
    TemplateAt(t).Elements.push_back(element);
    templates_.Changed();
}

bool TModelEditor::EditElement(std::size_t t, std::size_t e, const TElement& element) {
    auto& elements = TemplateAt(t).Elements;
    CheckPosition(elements, e, "no such element");
    if (elements[e] == element) {
        return false;
    }
    elements[e] = element;
    templates_.Changed();
    return true;
}

void TModelEditor::DeleteElement(std::size_t t, std::size_t e) {
    Erase(TemplateAt(t).Elements, e, "no such element");
    templates_.Changed();
}

void TModelEditor::SwapElements(std::size_t t, std::size_t from, std::size_t to) {
    Swap(TemplateAt(t).Elements, from, to, "no such element");
    templates_.Changed();
}

void TModelEditor::AddVerb(std::string verb) {
    model_.Command.Verbs.push_back(std::move(verb));
    templates_.Changed();
}

bool TModelEditor::EditVerb(std::size_t v, std::string verb) {
    auto& verbs = model_.Command.Verbs;
    CheckPosition(verbs, v, "no such verb form");
    if (verbs[v] == verb) {
        return false;
    }
    verbs[v] = std::move(verb);
    templates_.Changed();
    return true;
}

void TModelEditor::DeleteVerb(std::size_t v) {
    Erase(model_.Command.Verbs, v, "no such verb form");
    templates_.Changed();
}

void TModelEditor::AddObject(const TItem& item) {
    model_.ItemList.Add(item);
    objects_.Changed();
}

bool TModelEditor::EditObject(std::size_t i, const TItem& item) {
    CheckPosition(model_.ItemList, i, "no such object");
    // operator[] builds a copy of the object, so the comparison covers all 14 texts by value.
    if (model_.ItemList[i] == item) {
        return false;
    }
    // Throws for a text holding a 00 byte, leaving the list and objects_ unchanged.
    model_.ItemList.Replace(i, item);
    objects_.Changed();
    return true;
}

void TModelEditor::DeleteObject(std::size_t i) {
    CheckPosition(model_.ItemList, i, "no such object");
    model_.ItemList.Remove(i);
    objects_.Changed();
}

void TModelEditor::LoadTemplates(const std::function<void(TCommand&)>& load) {
    load(model_.Command);
    templates_.Stored();
}

void TModelEditor::SaveTemplates(const std::function<void(const TCommand&)>& save) {
    save(model_.Command);
    // Reached only if save returns; an exception from it leaves the edits recorded as they were.
    templates_.Stored();
}

// Takes a finished list, so a read that fails in the caller never touches the current objects.
void TModelEditor::LoadObjects(TItemList loaded) {
    model_.ItemList = std::move(loaded);
    objects_.Stored();
}

void TModelEditor::SaveObjects(const std::function<void(const TItemList&)>& save) {
    save(model_.ItemList);
    objects_.Stored();
}

} // namespace veltron
