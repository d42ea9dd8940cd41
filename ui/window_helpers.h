// What the windows build and do alike: buttons and file dialogs, the fixed dialog frame, centring,
// tab order, selected rows, program-made selections, suspended redrawing and the error box of a
// failed file operation.
#pragma once

#include <QFileDialog>
#include <QRect>
#include <QScopedValueRollback>
#include <QString>
#include <functional>
#include <initializer_list>
#include <string>

class QAbstractItemView;
class QPushButton;
class QWidget;

namespace veltron {

class IPrompts;

// How a push button answers Enter while it has the focus.
enum class TEnterKey {
    Presses, // the button presses itself (Qt's auto-default)
    Passes,  // the window decides (see PressFocusedButton)
};

QPushButton* MakeButton(const QString& name, const QString& caption, QWidget* parent, QRect place, TEnterKey enter);

// A fixed-size dialog frame: title, system menu and close box, no minimise or maximise box.
Qt::WindowFlags FixedDialogFlags();

// "39 байт", "2 байта", "1 байт": a size in bytes with the Russian plural of the unit.
[[nodiscard]] QString ByteCount(qint64 bytes);

// An open or save dialog with one file type; its sizes say «39 байт» and it opens wide enough for
// its columns; it takes any typed name (a load reports a missing
// file itself) and replaces an existing file without asking. Qt's own dialog, not the desktop's,
// so that it starts where TLastFile (last_file.h) says and Enter on a folder's name enters it (TQtPrompts).
QFileDialog* MakeFileDialog(const QString& name, QFileDialog::AcceptMode mode, const QString& filter,
                            const QString& suffix, QWidget* parent);

// Moves the window, frame included, to the middle of the primary screen. Before the window has its
// own frame, that of another shown window of the program is taken for it.
void CentreOnScreen(QWidget& window);

// Centres the window on the screen at every showing, from the first: before the window manager
// frames it, by another window's frame; once its own frame is known, again if that one differs.
// Once per window; calling it again changes nothing.
void CentreOnEveryShowing(QWidget& window);

// The keyboard moves through the widgets in this order.
void SetTabOrderChain(std::initializer_list<QWidget*> order);

// The selected row of a single-selection list, -1 for none.
int SelectedRow(const QAbstractItemView& list);

// Whether both paths name the same file (neither empty).
bool SameFile(const QString& first, const QString& second);

// A path as the file functions take it: in the local file-name encoding (UTF-8 on Windows).
std::string LocalPath(const QString& path);
// The other way: a path from the file functions as the windows show and take one.
QString FromLocalPath(const std::string& path);

// Runs a file operation; a TStorageError it throws is shown in an error box over the parent, in
// Russian under the file functions' first line (FileErrorMessage).
// True when the operation went through.
bool RunFileOperation(IPrompts& prompts, QWidget* parent, const std::function<void()>& operation);

// Marks, for as long as it lives, the selections and row changes that the program makes itself,
// which the selection handlers do not take for the user's.
class TProgramSelection {
public:
    explicit TProgramSelection(bool& active) : rollback_(active, true) {}

private:
    QScopedValueRollback<bool> rollback_;
};

// A list rebuilt row by row is drawn once, when all rows are in.
class TSuspendedRedraw {
public:
    explicit TSuspendedRedraw(QWidget& widget);
    ~TSuspendedRedraw();
    TSuspendedRedraw(const TSuspendedRedraw&) = delete;
    TSuspendedRedraw& operator=(const TSuspendedRedraw&) = delete;
    TSuspendedRedraw(TSuspendedRedraw&&) = delete;
    TSuspendedRedraw& operator=(TSuspendedRedraw&&) = delete;

private:
    QWidget& widget_;
    bool wasEnabled_;
};

} // namespace veltron
