#include "ui/prompts.h"

#include "ui/text_widgets.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace veltron {

void TQtPrompts::ShowError(QWidget* parent, const QString& text, const QString& title) {
    QMessageBox::critical(parent, title.isEmpty() ? QStringLiteral("Ошибка") : title, text);
}

void TQtPrompts::ShowInformation(QWidget* parent, const QString& text) {
    QMessageBox::information(parent, QStringLiteral("Информация"), text);
}

bool TQtPrompts::Confirm(QWidget* parent, const QString& text) {
    return QMessageBox::question(parent, QStringLiteral("Подтверждение"), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

std::optional<QString> TQtPrompts::AskText(QWidget* parent, const TTextPrompt& prompt) {
    // Built here rather than with QInputDialog so that the edit refuses what the code page cannot hold.
    QDialog dialog(parent);
    dialog.setWindowTitle(prompt.Title);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(prompt.Label, &dialog));
    auto* edit = new QLineEdit(prompt.Text, &dialog);
    edit->setObjectName(QStringLiteral("edtPromptText"));
    edit->setMaxLength(prompt.MaxLength);
    edit->setMinimumWidth(300);
    RestrictToOneLineCp1251(*edit); // a pasted line break must not make a second line
    edit->selectAll();
    layout->addWidget(edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.setFixedSize(dialog.sizeHint());
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return edit->text();
}

namespace {

// The name-completion popup of a file dialog's name field, which outlives an Enter that accepts.
void HideCompletion(QLineEdit* name) {
    if (name != nullptr && name->completer() != nullptr && name->completer()->popup() != nullptr) {
        name->completer()->popup()->hide();
    }
}

} // namespace

std::optional<QString> TQtPrompts::ChooseFile(QFileDialog& dialog) {
    // Qt's own dialog keeps the last name typed; it starts selected, so that typing replaces it.
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (name != nullptr) {
        QTimer::singleShot(0, name, [name] {
            name->setFocus();
            name->selectAll();
        });
    }
    const int result = dialog.exec();
    HideCompletion(name);
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

bool TQtPrompts::ShowModal(QDialog& dialog) {
    return dialog.exec() == QDialog::Accepted;
}

bool TQtPrompts::ConfirmDiscard(QWidget* parent, const TDiscardQuestion& question) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Несохранённые изменения"), question.Text,
                    QMessageBox::NoButton, parent);
    QPushButton* back = box.addButton(QStringLiteral("Вернуться"), QMessageBox::RejectRole);
    QPushButton* proceed = box.addButton(question.Proceed, QMessageBox::DestructiveRole);
    box.setDefaultButton(back);
    box.setEscapeButton(back);
    box.exec();
    return box.clickedButton() == proceed;
}

} // namespace veltron
