#include "ui/window_helpers.h"

#include "storage/storage_error.h"
#include "ui/error_messages.h"
#include "ui/prompts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QItemSelectionModel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <QWidget>
#include <algorithm>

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

namespace {

constexpr qint64 kKibibyte = 1024;
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

// The file sizes of a file dialog in bytes with the Russian plural of the unit (39 байт, 2 байта),
// which Qt's translation gives as «39 байты».
class TRussianFileSizes final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole && index.column() == kSizeColumn) {
            const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
            const QModelIndex source = mapToSource(index);
            if (files != nullptr && !files->isDir(source) && files->size(source) < kKibibyte) {
                return ByteCount(files->size(source));
            }
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// The widest of texts as a cell of view draws it, margins included.
int CellWidth(const QTreeView& view, const QStringList& texts) {
    const QFontMetrics metrics = view.fontMetrics();
    int widest = 0;
    for (const QString& text : texts) {
        widest = std::max(widest, metrics.horizontalAdvance(text));
    }
    const int margins = 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1);
    return widest + margins + metrics.averageCharWidth();
}

// The type and date columns made as wide as what they will show: a folder's and an unknown file's
// type, and a time of each month as the file model writes it. Qt's file dialogs take their column
// widths from settings that every Qt program of the user shares, and narrower ones cut these
// («Неи...тно», «4 Jan 2...9:13:58»). The rows themselves come later, read on a thread.
void WidenTypeAndDate(QTreeView& view) {
    QStringList dates;
    for (int month = 1; month <= 12; ++month) {
        dates << QLocale::system().toString(QDateTime(QDate(2000, month, 28), QTime(23, 58, 58)), QLocale::ShortFormat);
    }
    const QStringList types = {
        QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"),
        QCoreApplication::translate("QAbstractFileIconProvider", "Unknown")};
    for (const auto& [column, texts] : {std::pair{kTypeColumn, types}, std::pair{kDateColumn, dates}}) {
        const int width = CellWidth(view, texts);
        if (view.header()->sectionSize(column) < width) {
            view.header()->resizeSection(column, width);
        }
    }
}

// Opens wide enough for the columns of its list of files, which would otherwise be cut.
class TFitColumns final : public QObject {
public:
    explicit TFitColumns(QFileDialog& dialog) : QObject(&dialog), dialog_(dialog) { dialog.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &dialog_ && event->type() == QEvent::Show) {
            Fit();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Fit() {
        auto* view = dialog_.findChild<QTreeView*>(QStringLiteral("treeView"));
        if (view == nullptr) {
            return;
        }
        WidenTypeAndDate(*view);
        const int missing = view->header()->length() + view->verticalScrollBar()->sizeHint().width() -
                            view->viewport()->width() + 2 * view->frameWidth();
        if (missing > 0) {
            const QScreen* screen = dialog_.screen();
            const int widest = screen != nullptr ? screen->availableGeometry().width() : dialog_.width() + missing;
            dialog_.resize(std::min(dialog_.width() + missing, widest), dialog_.height());
        }
    }

    QFileDialog& dialog_;
};

} // namespace

QString ByteCount(qint64 bytes) {
    const qint64 lastTwo = bytes % 100;
    const qint64 last = bytes % 10;
    const bool few = last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14);
    return QStringLiteral("%1 %2").arg(bytes).arg(few ? QStringLiteral("байта") : QStringLiteral("байт"));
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
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setProxyModel(new TRussianFileSizes(dialog));
    new TFitColumns(*dialog);
    return dialog;
}

namespace {

QMargins FrameMargins(const QWidget& window) {
    const QRect inner = window.geometry();
    const QRect outer = window.frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// Before its first showing a window has no frame yet; the window manager gives every window of the
// program the same one, so a shown window's frame stands in for it.
QMargins OtherWindowsFrame(const QWidget& window) {
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other != &window && other->isVisible()) {
            if (const QMargins margins = FrameMargins(*other); !margins.isNull()) {
                return margins;
            }
        }
    }
    return {};
}

} // namespace

void CentreOnScreen(QWidget& window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QMargins own = FrameMargins(window);
    const QMargins frame = own.isNull() ? OtherWindowsFrame(window) : own;
    QRect outer = QRect(QPoint(), window.size()).marginsAdded(frame);
    outer.moveCenter(screen->availableGeometry().center());
    // A framed window is placed by its frame; one not framed yet by its client area, which the frame
    // will then surround.
    window.move(own.isNull() ? outer.topLeft() + QPoint(frame.left(), frame.top()) : outer.topLeft());
}

namespace {

// How long a first showing waits for the window manager's frame: up to half a second.
constexpr int kFrameWaitMs = 20;
constexpr int kFrameWaitTries = 25;

class TCentring final : public QObject {
public:
    static constexpr const char* kName = "centring";

    explicit TCentring(QWidget& window) : QObject(&window), window_(window) {
        setObjectName(QLatin1String(kName));
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_) {
            return false;
        }
        if (event->type() == QEvent::Show && !event->spontaneous()) {
            CentreOnScreen(window_);
            // The window's own showing steps may still change its size (a message box fits its text
            // then); until the showing is over, a new size is centred again.
            showing_ = true;
            QTimer::singleShot(0, this, [this] { showing_ = false; });
            if (window_.frameGeometry() == window_.geometry()) {
                WaitForFrame(kFrameWaitTries);
            }
        } else if (event->type() == QEvent::Resize && showing_) {
            CentreOnScreen(window_);
        }
        return false;
    }

private:
    // The platform tells no event of the frame's arrival, so this looks a few times.
    void WaitForFrame(int triesLeft) {
        if (!window_.isVisible()) {
            return;
        }
        if (window_.frameGeometry() != window_.geometry()) {
            CentreOnScreen(window_);
        } else if (triesLeft > 0) {
            QTimer::singleShot(kFrameWaitMs, this, [this, triesLeft] { WaitForFrame(triesLeft - 1); });
        }
    }

    QWidget& window_;
    bool showing_ = false;
};

} // namespace

void CentreOnEveryShowing(QWidget& window) {
    if (window.findChild<TCentring*>(QLatin1String(TCentring::kName), Qt::FindDirectChildrenOnly) == nullptr) {
        new TCentring(window);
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

bool SameFile(const QString& first, const QString& second) {
    return !first.isEmpty() && !second.isEmpty() && QFileInfo(first) == QFileInfo(second);
}

std::string LocalPath(const QString& path) {
#ifdef Q_OS_WIN
    // The file operations take UTF-8 on Windows and widen it to the system's UTF-16 names, where
    // encodeName would give the ANSI code page and lose what it cannot hold.
    return path.toStdString();
#else
    return QFile::encodeName(path).toStdString();
#endif
}

QString FromLocalPath(const std::string& path) {
#ifdef Q_OS_WIN
    return QString::fromStdString(path);
#else
    return QFile::decodeName(QByteArray::fromStdString(path));
#endif
}

bool RunFileOperation(IPrompts& prompts, QWidget* parent, const std::function<void()>& operation) {
    try {
        operation();
        return true;
    } catch (const TStorageError& error) {
        prompts.ShowError(parent, FileErrorMessage(error));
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
