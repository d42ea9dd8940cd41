#include "window_helpers.h"

#include "prompts.h"
#include "storage_error.h"

#include <QAbstractItemView>
#include <QFile>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

namespace veltron {

QPushButton* MakeButton(const QString& name, const QString& caption, QWidget* parent, QRect place, TEnterKey enter) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(place);
    button->setAutoDefault(enter == TEnterKey::Presses);
    return button;
}

Qt::WindowFlags FixedDialogFlags() {
    return Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint;
}

QFileDialog* MakeFileDialog(const QString& name, QFileDialog::AcceptMode mode, const QString& filter,
                            const QString& suffix, QWidget* parent) {
    auto* dialog = new QFileDialog(parent);
    dialog->setObjectName(name);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(filter);
    dialog->setDefaultSuffix(suffix);
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    return dialog;
}

void CentreOnScreen(QWidget& window) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = window.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
}

void SetTabOrderChain(std::initializer_list<QWidget*> order) {
    QWidget* previous = nullptr;
    for (QWidget* widget : order) {
        if (previous != nullptr) {
            QWidget::setTabOrder(previous, widget);
        }
        previous = widget;
    }
}

int SelectedRow(const QAbstractItemView& list) {
    const QModelIndexList rows = list.selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.constFirst().row();
}

std::string LocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

bool RunFileOperation(IPrompts& prompts, QWidget* parent, const std::function<void()>& operation) {
    try {
        operation();
        return true;
    } catch (const TStorageError& error) {
        prompts.ShowError(parent, QString::fromUtf8(error.what()));
        return false;
    }
}

TSuspendedRedraw::TSuspendedRedraw(QWidget& widget) : widget_(widget), wasEnabled_(widget.updatesEnabled()) {
    widget_.setUpdatesEnabled(false);
}

TSuspendedRedraw::~TSuspendedRedraw() {
    widget_.setUpdatesEnabled(wasEnabled_);
}

} // namespace veltron
