#include "untItem.h"

namespace veltron {

TfrmItem::TfrmItem(TItem& currentItem, IPrompts& prompts, QWidget* parent)
    : QDialog(parent), currentItem_(currentItem), prompts_(prompts) {
    setObjectName(QStringLiteral("frmItem"));
}

} // namespace veltron
