/*
 * Offers the forms of a verb as a list with ticks and hands back those still ticked. The
 * constructor builds the whole dialog and fills lstForms and forms_ in step, so that a row number
 * is also an index into forms_. Chosen relies on that match. It does not look at how the dialog
 * ended, so the caller has to check for an accept first.
 */
#include "ui/untVerbForms.h"

#include "ui/text_widgets.h"
#include "ui/window_helpers.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltron {
namespace {

constexpr int kVisibleRows = 6;

} // namespace

TfrmVerbForms::TfrmVerbForms(const std::string& infinitive, const std::vector<std::pair<std::string, bool>>& forms,
                             QWidget* parent)
    : QDialog(parent, FixedDialogFlags()) {
    setObjectName(QStringLiteral("frmVerbForms"));
    setWindowTitle(QStringLiteral("Формы глагола"));
    setFont(StandardFont());
    auto* label = new QLabel(
        QStringLiteral("Добавить и другие формы глагола «%1»? Снимите галочку с ненужных.").arg(ToQString(infinitive)),
        this);
    label->setObjectName(QStringLiteral("sttVerb"));
    // Keeps the label from reading anything in the infinitive as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    lstForms = new QListWidget(this);
    lstForms->setObjectName(QStringLiteral("lstForms"));
    for (const auto& [form, ticked] : forms) {
        auto* row = new QListWidgetItem(ToQString(form), lstForms);
        // The flags allow ticking but neither editing nor dragging, so the rows keep matching
        // forms_.
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        row->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        // The string is kept as it was given, so Chosen needs no conversion back from the
        // displayed text.
        forms_.push_back(form);
    }
    // Room for six lines of text plus 8 pixels: a font height of 16 gives 16 * 6 + 8 = 104. A
    // longer list scrolls.
    lstForms->setFixedHeight(lstForms->fontMetrics().height() * kVisibleRows + 8);
    lstForms->setCurrentRow(0);
    label->setBuddy(lstForms);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* btnOk = buttons->addButton(QStringLiteral("Добавить"), QDialogButtonBox::AcceptRole);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    QPushButton* btnCancel = buttons->addButton(QStringLiteral("Не добавлять"), QDialogButtonBox::RejectRole);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(lstForms);
    layout->addWidget(buttons);
    SetTabOrderChain({lstForms, btnOk, btnCancel});
    // Must follow the filling of the layout, from which the size hint is worked out.
    setFixedSize(sizeHint());
}

// With three forms of which the second is unticked, rows 0 and 2 give the first and third strings;
// with nothing ticked the result is empty.
std::vector<std::string> TfrmVerbForms::Chosen() const {
    std::vector<std::string> chosen;
    for (int row = 0; row < lstForms->count(); ++row) {
        if (lstForms->item(row)->checkState() == Qt::Checked) {
            chosen.push_back(forms_.at(static_cast<std::size_t>(row)));
        }
    }
    return chosen;
}

} // namespace veltron
