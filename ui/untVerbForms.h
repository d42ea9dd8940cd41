// The offer made after an infinitive is added to the verb list: its other forms (возьми,
// возьмите, возьму...), each with a tick the author can take off.
#pragma once

#include <QDialog>
#include <string>
#include <utility>
#include <vector>

class QListWidget;

namespace veltron {

class TfrmVerbForms final : public QDialog {
public:
    // forms: each form with whether it starts ticked.
    TfrmVerbForms(const std::string& infinitive, const std::vector<std::pair<std::string, bool>>& forms,
                  QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TfrmVerbForms)
    ~TfrmVerbForms() override = default;

    // The forms ticked, in the order offered.
    [[nodiscard]] std::vector<std::string> Chosen() const;

private:
    QListWidget* lstForms = nullptr;
    std::vector<std::string> forms_;
};

} // namespace veltron
