// Stub: the main window with the template editor (replaced by its real implementation).
#pragma once

#include "model.h"
#include "prompts.h"

#include <QWidget>

#include <string>

namespace veltron {

class TfrmDictionary;
class TfrmTemplateElement;

class TfrmMain final : public QWidget {
    Q_OBJECT
public:
    explicit TfrmMain(IPrompts& prompts, QWidget* parent = nullptr);

    TModel& Model() noexcept { return model_; }
    void SetTemplateElementDialog(TfrmTemplateElement* dialog) noexcept { frmTemplateElement_ = dialog; }
    void SetDictionaryWindow(TfrmDictionary* window) noexcept { frmDictionary_ = window; }
    void Report(const std::string& line);

private:
    IPrompts& prompts_;
    TModel model_;
    TfrmTemplateElement* frmTemplateElement_ = nullptr;
    TfrmDictionary* frmDictionary_ = nullptr;
};

} // namespace veltron
