// The offer made after an infinitive is added to the verb list: its other forms (возьми,
// возьмите, возьму...), each with a tick the author can take off; for a spelling of several verbs
// (жать: жму, to press, and жну, to reap) each verb under a heading of its own.
#pragma once

#include <QDialog>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QListWidget;

namespace veltron {

// One verb behind the infinitive: what tells it from the others, and its forms to offer, each
// with whether it starts ticked.
struct TOfferedVerb {
    std::string Telling; // a form of its own (жму); empty when the spelling is of one verb
    std::vector<std::pair<std::string, bool>> Forms;
};

class TfrmVerbForms final : public QDialog {
public:
    // The verbs in the order of the dictionary, the most common first.
    TfrmVerbForms(const std::string& infinitive, const std::vector<TOfferedVerb>& verbs, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TfrmVerbForms)
    ~TfrmVerbForms() override = default;

    // The forms ticked, in the order offered; none after «Не добавлять». Esc or the close box
    // cancels: the dialog ends rejected and nothing is added, the infinitive neither.
    [[nodiscard]] std::vector<std::string> Chosen() const;

private:
    QListWidget* lstForms = nullptr;
    std::vector<std::optional<std::string>> forms_; // one per row; none for a verb's heading
    bool declined_ = false;                         // «Не добавлять»: the infinitive alone
};

} // namespace veltron
