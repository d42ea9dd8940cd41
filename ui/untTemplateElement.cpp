#include "untTemplateElement.h"

namespace veltron {

TfrmTemplateElement::TfrmTemplateElement(IPrompts& prompts, QWidget* parent) : QDialog(parent), prompts_(prompts) {
    setObjectName(QStringLiteral("frmTemplateElement"));
}

} // namespace veltron
