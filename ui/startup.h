// Start-up: the four windows, created once, in order, and wired to each other.
#pragma once

#include "ui/prompts.h"
#include "ui/untDictionary.h"
#include "ui/untItem.h"
#include "ui/untMain.h"
#include "ui/untTemplateElement.h"

#include <memory>

namespace veltron {

struct TWindows {
    // Declared in creation order, so they are destroyed in the reverse order.
    std::unique_ptr<TfrmMain> frmMain;
    std::unique_ptr<TfrmDictionary> frmDictionary;
    std::unique_ptr<TfrmItem> frmItem;
    std::unique_ptr<TfrmTemplateElement> frmTemplateElement;
};

// Creates frmMain (and with it the model), then frmDictionary, frmItem and frmTemplateElement,
// all hidden. The caller shows frmMain.
std::unique_ptr<TWindows> CreateWindows(IPrompts& prompts);

} // namespace veltron
