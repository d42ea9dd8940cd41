// Stub: the dictionary window (replaced by its real implementation).
#pragma once

#include "model.h"
#include "prompts.h"

#include <QDialog>

namespace veltron {

class TfrmItem;

class TfrmDictionary final : public QDialog {
    Q_OBJECT
public:
    TfrmDictionary(TModel& model, IPrompts& prompts, QWidget* parent = nullptr);

    // The item dialog is created after this window, so it is handed over once it exists.
    void SetItemDialog(TfrmItem* dialog) noexcept { frmItem_ = dialog; }

    // Refills lstVerbs from Command.Verbs after a template file load.
    void UpdateVerbsList();

private:
    TModel& model_;
    TfrmItem* frmItem_ = nullptr;
    IPrompts& prompts_;
};

} // namespace veltron
