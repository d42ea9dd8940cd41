// Stub: the template element dialog (replaced by its real implementation).
#pragma once

#include "prompts.h"

#include <QDialog>

namespace veltron {

class TfrmTemplateElement final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTemplateElement(IPrompts& prompts, QWidget* parent = nullptr);

private:
    IPrompts& prompts_;
};

} // namespace veltron
