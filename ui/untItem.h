// Stub: the item dialog (replaced by its real implementation).
#pragma once

#include "model.h"
#include "prompts.h"

#include <QDialog>

namespace veltron {

class TfrmItem final : public QDialog {
    Q_OBJECT
public:
    TfrmItem(TItem& currentItem, IPrompts& prompts, QWidget* parent = nullptr);

private:
    TItem& currentItem_;
    IPrompts& prompts_;
};

} // namespace veltron
