// A scripted IPrompts for window tests: every modal interaction must have been queued with its
// expected kind; anything unexpected, or anything queued and never asked for, fails the test.
#pragma once

#include "ui/prompts.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace veltron::testing {

class TScriptedPrompts final : public IPrompts {
public:
    enum class TKind { Error, Information, Confirm, AskText, ChooseFile, ShowModal, Discard };

    struct TShown {
        TKind Kind;
        QString Text;      // message text, prompt label, dialog objectName
        QString Title;     // error title, prompt title, the discard question's going-on choice
        QString Initial{}; // the prompt's starting text; the file name a file dialog starts with
        QDialog* Dialog = nullptr;
        QString Folder{}; // the folder a file dialog starts in
    };

    // Queue the answers, in the order the interactions will happen.
    void ExpectError() { Push(TKind::Error, {}); }
    void ExpectInformation() { Push(TKind::Information, {}); }
    void ExpectConfirm(bool yes) { Push(TKind::Confirm, {}, yes); }
    // The question before unsaved work is lost: proceed goes on without saving, else the user goes back.
    void ExpectDiscard(bool proceed) { Push(TKind::Discard, {}, proceed); }
    void ExpectText(std::optional<QString> answer) { Push(TKind::AskText, {}, true, std::move(answer)); }
    void ExpectFile(std::optional<QString> path) { Push(TKind::ChooseFile, {}, true, std::move(path)); }
    // For ShowModal: act runs with the dialog (it may change the dialog's widgets); the dialog then
    // counts as accepted when accept is true, but only if the dialog's own close check lets it
    // (the dialog is asked through QDialog::done, so its refusal is honoured).
    void ExpectModal(bool accept, std::function<void(QDialog&)> act = {}) {
        Push(TKind::ShowModal, std::move(act), accept);
    }

    // One try of the user's to close a dialog: act, then close it as accepted or as cancelled.
    struct TModalStep {
        std::function<void(QDialog&)> Act;
        bool Accept = true;
    };
    // For a dialog whose close check may refuse: the steps run in order, each next one only while
    // the dialog stayed open; the result is the last close's. A dialog still open after the last
    // step is a failure (and is then closed as cancelled).
    void ExpectModalSteps(std::vector<TModalStep> steps) {
        Push(TKind::ShowModal, {}, true, std::nullopt);
        expected_.back().Steps = std::move(steps);
    }

    [[nodiscard]] bool Done() const { return expected_.empty(); }
    [[nodiscard]] const std::vector<TShown>& Shown() const { return shown_; }
    [[nodiscard]] QStringList Failures() const { return failures_; }
    // Everything that went against the script: unexpected prompts, and answers never asked for.
    [[nodiscard]] QStringList Problems() const {
        QStringList problems = failures_;
        if (!Done()) {
            problems << QStringLiteral("a queued prompt was never shown");
        }
        return problems;
    }
    void Reset() {
        expected_.clear();
        shown_.clear();
        failures_.clear();
    }

    void ShowError(QWidget*, const QString& text, const QString& title) override {
        Take(TKind::Error, {TKind::Error, text, title});
    }
    void ShowInformation(QWidget*, const QString& text) override {
        Take(TKind::Information, {TKind::Information, text, {}});
    }
    bool Confirm(QWidget*, const QString& text) override {
        return Take(TKind::Confirm, {TKind::Confirm, text, {}}).Flag;
    }
    std::optional<QString> AskText(QWidget*, const TTextPrompt& prompt) override {
        auto step = Take(TKind::AskText, {TKind::AskText, prompt.Label, prompt.Title, prompt.Text});
        return step.Flag ? step.Answer : std::nullopt;
    }
    bool ConfirmDiscard(QWidget*, const TDiscardQuestion& question) override {
        return Take(TKind::Discard, {TKind::Discard, question.Text, question.Proceed}).Flag;
    }
    std::optional<QString> ChooseFile(QFileDialog& dialog) override {
        const auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        return Take(TKind::ChooseFile, {TKind::ChooseFile,
                                        dialog.objectName(),
                                        {},
                                        name ? name->text() : QString(),
                                        &dialog,
                                        dialog.directory().absolutePath()})
            .Answer;
    }
    bool ShowModal(QDialog& dialog) override {
        auto step = Take(TKind::ShowModal, {TKind::ShowModal, dialog.objectName(), {}, {}, &dialog});
        dialog.show(); // runs the dialog's own showing steps, as exec() would
        QCoreApplication::processEvents();
        if (!step.Steps.empty()) {
            return RunSteps(dialog, step.Steps);
        }
        if (step.Act) {
            step.Act(dialog);
        }
        if (!step.Flag) {
            dialog.done(QDialog::Rejected);
            return false;
        }
        dialog.setResult(-1);
        dialog.done(QDialog::Accepted);
        return dialog.result() == QDialog::Accepted;
    }

private:
    struct TStep {
        TKind Kind;
        std::function<void(QDialog&)> Act;
        bool Flag = true;
        std::optional<QString> Answer;
        std::vector<TModalStep> Steps{};
    };

    bool RunSteps(QDialog& dialog, const std::vector<TModalStep>& steps) {
        for (const TModalStep& step : steps) {
            if (!dialog.isVisible()) {
                failures_ << QStringLiteral("dialog closed before a further step: %1").arg(dialog.objectName());
                return false;
            }
            if (step.Act) {
                step.Act(dialog);
            }
            dialog.setResult(-1);
            dialog.done(step.Accept ? QDialog::Accepted : QDialog::Rejected);
        }
        if (dialog.isVisible()) {
            failures_ << QStringLiteral("dialog still open after its last step: %1").arg(dialog.objectName());
            dialog.done(QDialog::Rejected);
            return false;
        }
        return dialog.result() == QDialog::Accepted;
    }

    void Push(TKind kind, std::function<void(QDialog&)> act, bool flag = true, std::optional<QString> answer = {}) {
        expected_.push_back({kind, std::move(act), flag, std::move(answer)});
    }

    TStep Take(TKind kind, TShown shown) {
        shown_.push_back(shown);
        if (expected_.empty()) {
            failures_ << QStringLiteral("unexpected prompt: %1").arg(shown.Text);
            return {kind, {}, false, std::nullopt};
        }
        TStep step = std::move(expected_.front());
        expected_.pop_front();
        if (step.Kind != kind) {
            failures_ << QStringLiteral("prompt of another kind than expected: %1").arg(shown.Text);
            return {kind, {}, false, std::nullopt};
        }
        return step;
    }

    std::deque<TStep> expected_;
    std::vector<TShown> shown_;
    QStringList failures_;
};

} // namespace veltron::testing
