// The edits that the windows make to a model, each one counted. The model has two parts, each kept
// in a file of its own: the template file's (the templates and the verb forms) and the dictionary's
// (the objects). Every change of a part raises its revision; a part is unsaved while its revision
// differs from the one at which it was last loaded or saved, so no edit can forget to say so.
#pragma once

#include "core/model.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace veltron {

class TModelEditor {
public:
    explicit TModelEditor(TModel& model) noexcept : model_(model) {}

    [[nodiscard]] const TModel& Model() const noexcept { return model_; }

    // ---- The templates. Positions are checked: std::out_of_range beyond the lists.
    // An empty template after the others; its position.
    std::size_t AddTemplate();
    // Right after AddTemplate, with nothing changed since: removes the template as if it had never
    // been added (the revision too), as when the first element of a new template is not given.
    void TakeBackAddedTemplate();
    [[nodiscard]] bool MayTakeBackAddedTemplate() const noexcept {
        return addMayBeTakenBack_ && templates_.Revision == revisionAfterAdd_;
    }
    void DeleteTemplate(std::size_t t);
    // The template at `from` and the one at `to` change places.
    void SwapTemplates(std::size_t from, std::size_t to);
    void AddElement(std::size_t t, const TElement& element);
    // False, and no revision, when the element is as it was.
    bool EditElement(std::size_t t, std::size_t e, const TElement& element);
    void DeleteElement(std::size_t t, std::size_t e);
    void SwapElements(std::size_t t, std::size_t from, std::size_t to);

    // ---- The verb forms, saved with the templates.
    void AddVerb(std::string verb);
    bool EditVerb(std::size_t v, std::string verb);
    void DeleteVerb(std::size_t v);

    // ---- The objects.
    void AddObject(const TItem& item);
    bool EditObject(std::size_t i, const TItem& item);
    void DeleteObject(std::size_t i);

    // ---- Files. `load` fills the part from a file and `save` writes it; either may throw, and
    // then nothing is counted (a load that throws must leave what it fills as it was).
    void LoadTemplates(const std::function<void(TCommand&)>& load);
    void SaveTemplates(const std::function<void(const TCommand&)>& save);
    // The objects read aside (so that a file that cannot be read leaves the list as it was).
    void LoadObjects(TItemList loaded);
    void SaveObjects(const std::function<void(const TItemList&)>& save);

    [[nodiscard]] std::uint64_t TemplatesRevision() const noexcept { return templates_.Revision; }
    [[nodiscard]] std::uint64_t ObjectsRevision() const noexcept { return objects_.Revision; }
    [[nodiscard]] bool TemplatesChanged() const noexcept { return templates_.Revision != templates_.Saved; }
    [[nodiscard]] bool ObjectsChanged() const noexcept { return objects_.Revision != objects_.Saved; }

private:
    struct TPart {
        std::uint64_t Revision = 0;
        std::uint64_t Saved = 0; // the revision last loaded or saved
        void Changed() noexcept { ++Revision; }
        void Stored() noexcept { Saved = ++Revision; }
    };

    TTemplate& TemplateAt(std::size_t t);

    TModel& model_;
    TPart templates_;
    TPart objects_;
    // What AddTemplate may take back: the revisions before it, valid until the next change.
    std::uint64_t revisionBeforeAdd_ = 0;
    std::uint64_t revisionAfterAdd_ = 0;
    bool addMayBeTakenBack_ = false;
};

} // namespace veltron
