#include "ui/startup.h"

namespace veltron {

std::unique_ptr<TWindows> CreateWindows(IPrompts& prompts) {
    auto windows = std::make_unique<TWindows>();
    windows->frmMain = std::make_unique<TfrmMain>(prompts);
    TModel& model = windows->frmMain->Model();
    windows->frmDictionary = std::make_unique<TfrmDictionary>(model, windows->frmMain->UnsavedWork(), prompts);
    windows->frmItem = std::make_unique<TfrmItem>(model.CurrentItem, prompts);
    windows->frmTemplateElement = std::make_unique<TfrmTemplateElement>(prompts);

    windows->frmMain->SetDictionaryWindow(windows->frmDictionary.get());
    windows->frmMain->SetTemplateElementDialog(windows->frmTemplateElement.get());
    windows->frmDictionary->SetItemDialog(windows->frmItem.get());
    return windows;
}

} // namespace veltron
