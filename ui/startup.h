// Start-up: the windows, created once, in order, and wired to each other.
#pragma once

#include "core/model.h"
#include "ui/prompts.h"
#include "ui/unsaved_work.h"
#include "ui/untDeclension.h"
#include "ui/untDictionary.h"
#include "ui/untGame.h"
#include "ui/untItem.h"
#include "ui/untMain.h"
#include "ui/untTemplateElement.h"

#include <QStringList>
#include <memory>

namespace veltron {

// The model, what changed in it since its files were last loaded or saved, and every window of the
// program, each made once and owned here alone. Declared in creation order, so they are destroyed
// in the reverse order: the windows before the model they show.
struct TWindows {
    TModel Model;
    TUnsavedWork Unsaved{Model};
    std::unique_ptr<TfrmMain> frmMain;
    std::unique_ptr<TfrmDictionary> frmDictionary;
    std::unique_ptr<TfrmItem> frmItem;
    std::unique_ptr<TfrmTemplateElement> frmTemplateElement;
    std::unique_ptr<TfrmDeclension> frmDeclension; // the item dialog's «Склонение...» prompt
    std::unique_ptr<TfrmGame> frmGame;             // the whole command set at once, not modal
};

// Creates the model (Command, ItemList, CurrentItem) and its change marks, then frmMain,
// frmDictionary, frmItem, frmTemplateElement, frmDeclension and frmGame, all hidden, and hands each
// window the others it opens. The caller shows frmMain.
std::unique_ptr<TWindows> CreateWindows(IPrompts& prompts);

// Opens the files the program was started with (its arguments after the program's name), as the
// desktop hands over a file opened with the program: the last template file (".tem", in letters of
// either case) as "Загрузить шаблоны..." opens one, the last dictionary file (".dic") as the
// dictionary window's "Загрузить..." loads one; earlier ones of the same kind are not read, since
// each would only be replaced. A file that cannot be read shows the buttons' error box, a file of
// any other kind an error box of its own; each over frmMain, which the caller has shown. Folders
// are a command set, opened in the game window once the files are read.
void OpenStartupFiles(TWindows& windows, IPrompts& prompts, const QStringList& files);

} // namespace veltron
