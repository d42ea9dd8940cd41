#include "ui/startup.h"

namespace veltron {

std::unique_ptr<TWindows> CreateWindows(IPrompts& prompts) {
    auto windows = std::make_unique<TWindows>();
    windows->frmMain = std::make_unique<TfrmMain>(windows->Model, windows->Unsaved, prompts);
    windows->frmDictionary = std::make_unique<TfrmDictionary>(windows->Model, windows->Unsaved, prompts);
    windows->frmItem = std::make_unique<TfrmItem>(windows->Model.CurrentItem, prompts);
    windows->frmTemplateElement = std::make_unique<TfrmTemplateElement>(prompts);
    windows->frmDeclension = std::make_unique<TfrmDeclension>();

    windows->frmMain->SetDictionaryWindow(windows->frmDictionary.get());
    windows->frmMain->SetTemplateElementDialog(windows->frmTemplateElement.get());
    windows->frmDictionary->SetItemDialog(windows->frmItem.get());
    windows->frmItem->SetDeclensionDialog(windows->frmDeclension.get());
    return windows;
}

} // namespace veltron
