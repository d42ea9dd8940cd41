// The game window: a whole command set (a folder of template files, or files added one by one)
// with the program's dictionary, as a game would take a player's phrases: the commands and their
// files, a phrase tried on every command at once, lint's findings, and suites of phrases run.
// Long work runs on a thread of its own, with a progress bar and a cancel.
#pragma once

#include "core/command_set.h"
#include "core/model.h"
#include "lint/lint.h"
#include "ui/background_work.h"
#include "ui/game_set.h"
#include "ui/last_file.h"
#include "ui/prompts.h"
#include "ui/unsaved_work.h"

#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;

namespace veltron {

class TfrmDictionary;
class TfrmMain;
class TTextTableModel;

class TfrmGame final : public QWidget {
    Q_OBJECT
public:
    // Reads the dictionary (ItemList) of the model, and marks in its title the unsaved work of the
    // dictionary and of a command of its set that the main window edits.
    TfrmGame(TModel& model, const TUnsavedWork& unsaved, IPrompts& prompts, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TfrmGame)
    ~TfrmGame() override;

    // Both are created before this window; start-up hands them over. The dictionary window's
    // changes make the set ready again with the new objects; the main window's saves reload the set.
    void SetMainWindow(TfrmMain* window);
    void SetDictionaryWindow(TfrmDictionary* window);

    // Shows the window (or brings it forward).
    void ShowWindow();
    // Loads a command set: the template files and the "*.tem" files of the folders named, in
    // order. Runs on a work thread; a set that cannot be loaded is an error box and changes nothing.
    void OpenSet(const QStringList& paths);

    // Whether long work runs now (the buttons that would start more are disabled meanwhile).
    [[nodiscard]] bool Busy() const noexcept;
    // The set the checks run on; null before one is loaded.
    [[nodiscard]] std::shared_ptr<const TGameVocabulary> Vocabulary() const { return vocabulary_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateCommandsGroup();
    void CreatePhraseTab();
    void CreateLintTab();
    void CreateSuiteTab();
    void CreateWorkBar();
    void CreateFileDialogs();

    // The handlers, one per control event.
    void btnOpenFolderClick();
    void btnEditCommandClick();
    void lsvCommandsDblClick();
    void btnAddCommandClick();
    void btnDeleteCommandClick();
    void btnRenameCommandClick();
    void btnDictionaryClick();
    void btnCheckClick();
    void btnLintClick();
    void lsvFindingsDblClick();
    void btnSuiteClick();
    void btnRunSuiteClick();
    void btnUpdateSuiteClick();
    void lsvCasesDblClick();
    void btnCancelClick();

    // The one rule for which buttons are enabled.
    void RefreshButtons();
    void RefreshTitle();
    void RefreshCommandsList();
    void RefreshDictionaryLabel();

    enum class TJob { None, Load, Lint, Suite };
    void StartJob(TJob job, const QString& what, TBackgroundWork::TWork work);
    void JobFinished(bool completed, const TBackgroundWork::TApply& apply, const std::exception_ptr& failure);
    // The set loaded again from its paths, with the dictionary as it now is.
    void Reload();
    void CopySomeOfTheDictionary();
    void StartLoad();
    void RunSuite(bool update);

    [[nodiscard]] int SelectedCommand() const;
    // The command's file as the windows' file dialogs name files.
    [[nodiscard]] QString CommandFile(std::size_t command) const;
    // Loads the command into the main window for editing; true when the main window then edits it.
    bool EditCommand(std::size_t command);
    void ShowFinding(const TLintFinding& finding);
    // Where new command files go: the set's folder, or the folder of its first file.
    [[nodiscard]] QString SetFolder() const;

    QPushButton* btnOpenFolder = nullptr;
    QLabel* sttDictionary = nullptr;
    QPushButton* btnDictionary = nullptr;
    QGroupBox* grbCommands = nullptr;
    QTableView* lsvCommands = nullptr;
    QPushButton* btnEditCommand = nullptr;
    QPushButton* btnAddCommand = nullptr;
    QPushButton* btnDeleteCommand = nullptr;
    QPushButton* btnRenameCommand = nullptr;
    QTabWidget* tbcGame = nullptr;
    QLineEdit* lbePhrase = nullptr;
    QPushButton* btnCheck = nullptr;
    QPlainTextEdit* rchResult = nullptr;
    QPlainTextEdit* rchReport = nullptr;
    QPushButton* btnLint = nullptr;
    QLabel* sttLint = nullptr;
    QTableView* lsvFindings = nullptr;
    QPlainTextEdit* memFinding = nullptr; // the selected finding's whole message
    QLabel* sttSuite = nullptr;
    QPushButton* btnSuite = nullptr;
    QPushButton* btnRunSuite = nullptr;
    QPushButton* btnUpdateSuite = nullptr;
    QTableView* lsvCases = nullptr;
    QProgressBar* prgWork = nullptr;
    QLabel* sttWork = nullptr;
    QPushButton* btnCancel = nullptr;
    QFileDialog* dlgFolder = nullptr;
    QFileDialog* dlgAddCommand = nullptr;
    QFileDialog* dlgSuite = nullptr;

    TTextTableModel* commandsModel_ = nullptr;
    TTextTableModel* findingsModel_ = nullptr;
    TTextTableModel* casesModel_ = nullptr;

    TModel& model_;
    const TUnsavedWork& unsaved_;
    IPrompts& prompts_;
    TfrmMain* frmMain_ = nullptr;
    TfrmDictionary* frmDictionary_ = nullptr;

    QStringList paths_; // what the set was opened from: folders and files
    std::shared_ptr<const TGameVocabulary> vocabulary_;
    std::vector<TLintFinding> findings_; // those listed, row for row
    QString suitePath_;
    TLastFile folder_;    // where dlgFolder starts
    TLastFile suiteFile_; // where dlgSuite starts

    TBackgroundWork work_;
    TBackgroundWork nearForms_; // the dictionary's forms near the word a phrase failed on
    std::size_t checks_ = 0;    // phrases checked: a late answer for an earlier one is dropped
    TJob job_ = TJob::None;
    bool dictionaryChanged_ = false; // while work ran: the set is made ready again after it
    QTimer unsavedWatch_;
    // Before a load's work starts: the dictionary copied a slice at every turn of the event loop.
    std::shared_ptr<TDictionaryCopy> copy_;
    std::vector<std::string> copyPaths_; // what the load then reads
    QStringList copyNames_;
    QTimer copyTimer_;
};

} // namespace veltron
