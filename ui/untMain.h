// The main window: the template editor, the phrase box with the check command, and the report pane.
#pragma once

#include "core/model.h"
#include "ui/last_file.h"
#include "ui/prompts.h"
#include "ui/unsaved_work.h"

#include <QWidget>
#include <string>

class QFileDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace veltron {

class TfrmDictionary;
class TfrmGame;
class TfrmTemplateElement;

// The row text of a template in lstTemplates: " Param" for an object element, " \"Param\"" for a
// constant, nothing for any other code.
std::string TemplateRowText(const TTemplate& tmpl);

class TfrmMain final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfrmMain)
public:
    // Edits the templates of model and marks in unsaved what its commands change (the dictionary
    // window marks its part).
    TfrmMain(TModel& model, TUnsavedWork& unsaved, IPrompts& prompts, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Both are created after this window, so start-up hands them over once they exist.
    void SetTemplateElementDialog(TfrmTemplateElement* dialog) noexcept { frmTemplateElement_ = dialog; }
    void SetDictionaryWindow(TfrmDictionary* window) noexcept { frmDictionary_ = window; }
    void SetGameWindow(TfrmGame* window) noexcept { frmGame_ = window; }

    // Appends one Windows-1251 line at the end of the report pane; an empty text appends an empty line.
    void Report(const std::string& line);

    // The view operations of the template editor.
    void UpdateTemplatesList();
    void UpdateTemplatesItem(int index);
    void UpdateTemplateList(int index);
    void RefreshTemplatesButtons();
    void RefreshTemplateButtons();

    // What "Загрузить шаблоны..." does once a file is chosen: the verb forms and templates replaced
    // by the file's, the lists rebuilt; a file that cannot be read is an error box and changes nothing.
    void OpenTemplateFile(const QString& path);

    // For the game window: the template file that this window edits (the one last loaded or saved;
    // empty before there is one).
    [[nodiscard]] QString TemplateFile() const { return templateFile_.Path(); }
    // Opens the file for editing as "Загрузить шаблоны..." does, after the same question when there
    // is unsaved work, unless this window edits that file already; true when it then does.
    bool EditTemplateFile(const QString& path);
    // Selects a template, and one of its elements when element is not negative, as the user's
    // click would, and brings the window forward.
    void ShowTemplate(int index, int element = -1);

signals:
    // A save wrote the templates to this file.
    void TemplateFileSaved(const QString& path);

public:
    // The selected rows, -1 for none.
    [[nodiscard]] int SelectedTemplate() const;
    [[nodiscard]] int SelectedElement() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateTemplatesGroup();
    void CreateTemplateGroup();
    void CreatePhraseControls();
    void CreateFileDialogs();

    // The handlers, one per control event.
    void Button5Click();
    void Button10Click();
    void Button1Click();
    void btnDelTempClick();
    void btnTempUpClick();
    void btnTempDownClick();
    void lstTemplatesClick();
    void btnAddTempClick();
    void btnDelTempElClick();
    void btnTempElUpClick();
    void btnTempElDownClick();
    void lsvTemplateClick();
    void lsvTemplateDblClick();
    void btnSaveTempClick();
    void Button12Click();
    void btnGameClick();
    // Whether the window may close: at once with nothing unsaved, otherwise as the user answers.
    bool FormCloseQuery();

    // The template at a row of lstTemplates, which mirrors Command.Templates.
    [[nodiscard]] TTemplate& TemplateAt(int row);
    void SelectTemplateRow(int row);
    void SelectElementRow(int row);
    void AppendElementRow(const TElement& element);
    void MoveTemplate(int offset);
    void DeleteSelectedTemplate(bool takingBack);
    void MoveElement(int offset);
    [[nodiscard]] bool HasSomethingToSave() const;
    // btnSaveTemp follows the templates; after a load, verb forms count too, and a load never
    // disables it.
    enum class TSaveRule { AfterEdit, AfterLoad };
    void RefreshSaveButton(TSaveRule rule);

    QGroupBox* GroupBox1 = nullptr;
    QListWidget* lstTemplates = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* btnDelTemp = nullptr;
    QPushButton* btnTempUp = nullptr;
    QPushButton* btnTempDown = nullptr;
    QGroupBox* grbTemplate = nullptr;
    QTableWidget* lsvTemplate = nullptr;
    QPushButton* btnAddTemp = nullptr;
    QPushButton* btnDelTempEl = nullptr;
    QPushButton* btnTempElUp = nullptr;
    QPushButton* btnTempElDown = nullptr;
    QPushButton* btnSaveTemp = nullptr;
    QPushButton* Button12 = nullptr;
    QPushButton* btnGame = nullptr; // "Игра...": the game window
    QFrame* Bevel1 = nullptr;
    QLabel* lbePhraseLabel = nullptr;
    QLineEdit* lbePhrase = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button10 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QPlainTextEdit* rchReport = nullptr;
    QFileDialog* dlgSave = nullptr;
    QFileDialog* dlgOpen = nullptr;
    TLastFile templateFile_; // where dlgSave and dlgOpen start

    TModel& model_;
    TUnsavedWork& unsaved_;
    IPrompts& prompts_;
    TfrmTemplateElement* frmTemplateElement_ = nullptr;
    TfrmDictionary* frmDictionary_ = nullptr;
    TfrmGame* frmGame_ = nullptr;
    bool programSelection_ = false;
    int reportLines_ = 0;
    bool shown_ = false;
};

} // namespace veltron
