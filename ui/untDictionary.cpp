#include "untDictionary.h"

namespace veltron {

TfrmDictionary::TfrmDictionary(TModel& model, IPrompts& prompts, QWidget* parent)
    : QDialog(parent), model_(model), prompts_(prompts) {
    setObjectName(QStringLiteral("frmDictionary"));
}

void TfrmDictionary::UpdateVerbsList() {}

} // namespace veltron
