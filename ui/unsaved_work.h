// What the user would lose: whether the templates with the verb forms (the template file's part),
// and the objects (the dictionary file's part), changed since their file was last loaded or saved.
// The windows edit the model through the editor held here, which counts every change.
#pragma once

#include "core/model.h"
#include "core/model_editor.h"

#include <QString>
#include <optional>

class QWidget;

namespace veltron {

class TUnsavedWork {
public:
    explicit TUnsavedWork(TModel& model) : model_(model), editor_(model) {}

    [[nodiscard]] TModelEditor& Editor() noexcept { return editor_; }
    [[nodiscard]] const TModelEditor& Editor() const noexcept { return editor_; }

    // A change counts while there is something to lose: an emptied list cannot be saved (saving
    // does nothing then), so it is nothing the user could keep either.
    [[nodiscard]] bool TemplatesUnsaved() const noexcept;
    [[nodiscard]] bool ObjectsUnsaved() const noexcept;

    // The question's first sentence, naming what would be lost, or none when nothing would be.
    [[nodiscard]] std::optional<QString> WhatIsUnsaved(bool templates, bool objects) const;

private:
    const TModel& model_;
    TModelEditor editor_;
};

class IPrompts;

// Which parts a question is about.
enum class TWork { Templates, Objects, Both };

// Before unsaved work of that part would be lost: asks (naming what, then the consequence) whether to
// go on without saving or go back. True to go on, also at once when nothing would be lost.
bool MayDiscard(IPrompts& prompts, QWidget* parent, const TUnsavedWork& unsaved, TWork work, const QString& consequence,
                const QString& proceed);

} // namespace veltron
