/*
 * Works out what going on would lose and asks about it only if there is something. The editor's
 * change marks are weighed against what the model holds now, and the resulting sentence, or its
 * absence, decides whether MayDiscard shows a prompt.
 */
#include "ui/unsaved_work.h"

#include "ui/prompts.h"

namespace veltron {

bool TUnsavedWork::TemplatesUnsaved() const noexcept {
    // Either list is enough, since one file holds both.
    return editor_.TemplatesChanged() && (!model_.Command.Templates.empty() || !model_.Command.Verbs.empty());
}

bool TUnsavedWork::ObjectsUnsaved() const noexcept {
    return editor_.ObjectsChanged() && !model_.ItemList.empty();
}

std::optional<QString> TUnsavedWork::WhatIsUnsaved(bool templates, bool objects) const {
    const bool lostTemplates = templates && TemplatesUnsaved();
    const bool lostObjects = objects && ObjectsUnsaved();
    if (lostTemplates && lostObjects) {
        return QStringLiteral("Шаблоны, формы глагола и словарь не сохранены.");
    }
    if (lostTemplates) {
        return QStringLiteral("Шаблоны и формы глагола не сохранены.");
    }
    if (lostObjects) {
        return QStringLiteral("Словарь не сохранён.");
    }
    return std::nullopt;
}

bool MayDiscard(IPrompts& prompts, QWidget* parent, const TUnsavedWork& unsaved, TWork work, const QString& consequence,
                const QString& proceed) {
    // Each part is left out by naming the other: Templates gives (true, false), Both gives (true,
    // true).
    const auto what = unsaved.WhatIsUnsaved(work != TWork::Objects, work != TWork::Templates);
    return !what || prompts.ConfirmDiscard(parent, {*what + QLatin1Char(' ') + consequence, proceed});
}

} // namespace veltron
