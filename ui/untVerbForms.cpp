/*
 * Builds a dialog that lists verb forms with tick boxes and, once it has closed, reports the
 * ticked ones. The constructor fills the list and a parallel vector of the forms' own strings in
 * step, and Chosen walks both by row number. The button that declines also ends the dialog as
 * accepted, so a flag tells it from the default button, and the caller has to check the dialog's
 * result before asking for the forms.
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

TfrmVerbForms::TfrmVerbForms(const std::string& infinitive, const std::vector<TOfferedVerb>& verbs, QWidget* parent)
    : QDialog(parent, FixedDialogFlags()) {
    setObjectName(QStringLiteral("frmVerbForms"));
    setWindowTitle(QStringLiteral("Формы глагола"));
    setFont(StandardFont());
    const QString name = ToQString(infinitive);
    const bool several = verbs.size() > 1;
    auto* label = new QLabel(
        several ? QStringLiteral("За словом «%1» стоят разные глаголы; отмечены формы самого частого. "
                                 "Добавить и другие формы? Снимите галочку с ненужных.")
                      .arg(name)
                : QStringLiteral("Добавить и другие формы глагола «%1»? Снимите галочку с ненужных.").arg(name),
        this);
    label->setObjectName(QStringLiteral("sttVerb"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    lstForms = new QListWidget(this);
    lstForms->setObjectName(QStringLiteral("lstForms"));
    for (std::size_t v = 0; v < verbs.size(); ++v) {
        // Each row added to the list needs its entry in forms_ in the same pass. Two verbs with
        // two forms and one give five rows: none, a, b, none, c.
        if (several) { // a heading that tells the verb by a form of its own
            auto* heading = new QListWidgetItem(
                v == 0 ? QStringLiteral("«%1» (%2) — чаще всего:").arg(name, ToQString(verbs[v].Telling))
                       : QStringLiteral("«%1» (%2) — другой глагол:").arg(name, ToQString(verbs[v].Telling)),
                lstForms);
            // Without the selectable and checkable flags a heading can be neither picked nor
            // ticked.
            heading->setFlags(Qt::ItemIsEnabled);
            QFont bold = heading->font();
            bold.setBold(true);
            heading->setFont(bold);
            forms_.emplace_back(std::nullopt);
        }
        for (const auto& [form, ticked] : verbs[v].Forms) {
            auto* row = new QListWidgetItem(ToQString(form), lstForms);
            row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            row->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
            forms_.emplace_back(form);
        }
    }
    lstForms->setFixedHeight(lstForms->fontMetrics().height() * (several ? 2 * kVisibleRows : kVisibleRows) + 8);
    // With several verbs row 0 is a heading, so the keyboard starts on row 1.
    lstForms->setCurrentRow(several ? 1 : 0);
    label->setBuddy(lstForms);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* btnOk = buttons->addButton(QStringLiteral("Добавить"), QDialogButtonBox::AcceptRole);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    // The infinitive alone; Esc, by contrast, adds nothing.
    QPushButton* btnCancel = buttons->addButton(QStringLiteral("Не добавлять"), QDialogButtonBox::ActionRole);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setToolTip(QStringLiteral("Добавляет только «%1»").arg(name));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // An ActionRole button makes the box emit neither accepted nor rejected, hence its own
    // connection.
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        // Set before accept, so that Chosen already returns nothing when the caller regains
        // control.
        declined_ = true;
        accept();
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(lstForms);
    layout->addWidget(buttons);
    SetTabOrderChain({lstForms, btnOk, btnCancel});
    setFixedSize(sizeHint());
}

std::vector<std::string> TfrmVerbForms::Chosen() const {
    std::vector<std::string> chosen;
    if (declined_) {
        return chosen;
    }
    for (int row = 0; row < lstForms->count(); ++row) {
        const auto& form = forms_.at(static_cast<std::size_t>(row));
        // Headings hold no form and are skipped; a form ticked under two verbs is returned twice.
        if (form && lstForms->item(row)->checkState() == Qt::Checked) {
            chosen.push_back(*form);
        }
    }
    return chosen;
}

} // namespace veltron
