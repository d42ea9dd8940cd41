// The one seam through which the windows show anything modal: message boxes, the one-line prompt,
// file dialogs and the program's own dialogs. The program uses TQtPrompts; window tests use a
// scripted implementation that answers without a person.
#pragma once

#include <QString>
#include <optional>

class QDialog;
class QFileDialog;
class QWidget;

namespace veltron {

struct TTextPrompt {
    QString Title;
    QString Label;
    QString Text;        // the edit's starting text, all of it selected
    int MaxLength = 255; // characters
};

// A question before unsaved work would be lost: its text, and the caption of the choice that goes on
// without saving; the other choice, "Вернуться", goes back and is the default.
struct TDiscardQuestion {
    QString Text;
    QString Proceed;
};

class IPrompts {
public:
    IPrompts() = default;
    virtual ~IPrompts() = default;
    IPrompts(const IPrompts&) = delete;
    IPrompts& operator=(const IPrompts&) = delete;
    IPrompts(IPrompts&&) = delete;
    IPrompts& operator=(IPrompts&&) = delete;

    // An error box (error icon, one OK button). An empty title means the standard one.
    virtual void ShowError(QWidget* parent, const QString& text, const QString& title = {}) = 0;
    virtual void ShowInformation(QWidget* parent, const QString& text) = 0;
    // A confirmation with Yes and No; true only for Yes.
    virtual bool Confirm(QWidget* parent, const QString& text) = 0;
    // The one-line input prompt; empty when cancelled.
    virtual std::optional<QString> AskText(QWidget* parent, const TTextPrompt& prompt) = 0;
    // Runs a configured file dialog (filter, default suffix, mode); the chosen path, or empty.
    virtual std::optional<QString> ChooseFile(QFileDialog& dialog) = 0;
    // Shows one of the program's dialogs modally; true when it ended accepted.
    virtual bool ShowModal(QDialog& dialog) = 0;
    // True when the user chose to go on without saving, false for going back (or closing the box).
    virtual bool ConfirmDiscard(QWidget* parent, const TDiscardQuestion& question) = 0;
};

// The real thing: QMessageBox, QInputDialog, QFileDialog::exec and QDialog::exec.
class TQtPrompts final : public IPrompts {
public:
    void ShowError(QWidget* parent, const QString& text, const QString& title = {}) override;
    void ShowInformation(QWidget* parent, const QString& text) override;
    bool Confirm(QWidget* parent, const QString& text) override;
    std::optional<QString> AskText(QWidget* parent, const TTextPrompt& prompt) override;
    std::optional<QString> ChooseFile(QFileDialog& dialog) override;
    bool ShowModal(QDialog& dialog) override;
    bool ConfirmDiscard(QWidget* parent, const TDiscardQuestion& question) override;
};

} // namespace veltron
