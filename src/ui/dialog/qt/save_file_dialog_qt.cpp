#include "ui/dialog/qt/qt_presenters.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMimeDatabase>
#include <QStringList>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

#include "ui/dialog/qt/qt_dialog.h"

namespace vantrel::ui {

namespace {

// The detail view's columns: name, size, type, date modified.
enum DetailColumn { kNameColumn, kSizeColumn, kTypeColumn, kDateColumn };

// A file's size as the Japanese detail view shows it: bytes below 1 KiB,
// else one decimal of the largest unit.
QString JapaneseFileSize(qint64 bytes) {
  const QLocale japanese(QLocale::Japanese, QLocale::Japan);
  if (bytes < 1024) {
    return japanese.toString(bytes) + QStringLiteral(" バイト");
  }
  return japanese.formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

// Qt's file model writes sizes and dates in the system's locale, whatever
// the translations: this view of it writes them in Japanese.
class JapaneseFileColumns : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || files == nullptr ||
        (index.column() != kSizeColumn && index.column() != kDateColumn)) {
      return QIdentityProxyModel::data(index, role);
    }
    const QModelIndex source = mapToSource(index);
    if (index.column() == kDateColumn) {
      return QLocale(QLocale::Japanese, QLocale::Japan)
          .toString(files->lastModified(source), QStringLiteral("yyyy/MM/dd HH:mm"));
    }
    return files->isDir(source) ? QString() : JapaneseFileSize(files->size(source));
  }
};

// Texts as wide as the detail view's size, type and date columns show, in
// the language of Qt's translations: the dialog's own widths are measured
// on English samples and cut Japanese texts.
QStringList ColumnSamples(int column) {
  QStringList samples;
  switch (column) {
    case kSizeColumn:
      samples << JapaneseFileSize(1023) << JapaneseFileSize(Q_INT64_C(1023) << 30);
      break;
    case kTypeColumn: {
      // The type texts moved between translation contexts over Qt's versions;
      // known files show the description of their type.
      for (const char* context : {"QAbstractFileIconProvider", "QFileDialog"}) {
        samples << QCoreApplication::translate(context, "%1 File").arg(QStringLiteral("txt"))
                << QCoreApplication::translate(context, "File Folder");
      }
      const QMimeDatabase types;
      samples << types.mimeTypeForName(QStringLiteral("text/plain")).comment()
              << types.mimeTypeForName(QStringLiteral("inode/directory")).comment();
      break;
    }
    case kDateColumn:
      samples << QStringLiteral("2026/12/31 23:59");
      break;
    default:
      break;
  }
  return samples;
}

// Widens the columns of the dialog's detail view (Qt's own dialog; a native
// one has none) so that their headers and usual contents show whole.
void WidenDetailColumns(QFileDialog& dialog) {
  auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (view == nullptr || view->model() == nullptr) {
    return;
  }
  QHeaderView* header = view->header();
  const QStyle* style = view->style();
  const int headerRoom = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) +
                         style->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
  const int cellRoom = 4 * style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 8;
  const QFontMetrics headerMetrics(header->font());
  const QFontMetrics cellMetrics(view->font());
  for (int column = 1; column < header->count(); ++column) {
    int width = header->sectionSize(column);
    const QString title = view->model()->headerData(column, Qt::Horizontal).toString();
    width = std::max(width, headerMetrics.horizontalAdvance(title) + headerRoom);
    for (const QString& sample : ColumnSamples(column)) {
      width = std::max(width, cellMetrics.horizontalAdvance(sample) + cellRoom);
    }
    header->resizeSection(column, width);
  }
  // The dialog grows until the view shows every column whole.
  const int missing = header->length() - view->viewport()->width() + view->frameWidth() * 2 +
                      style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
  if (missing > 0) {
    dialog.resize(dialog.width() + missing, dialog.height());
  }
}

}  // namespace

std::string QtNameFilter(const FileFilter& filter) {
  std::string patterns = filter.patterns;
  for (char& c : patterns) {
    if (c == ';') {
      c = ' ';
    }
  }
  // Qt takes the patterns from the parentheses at the end of the text.
  std::string inParentheses = "(" + patterns + ")";
  const std::string& d = filter.description;
  if (d.size() >= inParentheses.size() &&
      d.compare(d.size() - inParentheses.size(), inParentheses.size(), inParentheses) == 0) {
    return d;
  }
  return d + " " + inParentheses;
}

std::optional<std::string> QtSaveFilePresenter::AskSavePath(CDialogWindow& owner,
                                                            const SaveFileRequest& request) {
  QFileDialog dialog(&QtDialogOf(owner));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  QStringList nameFilters;
  for (const FileFilter& filter : request.filters) {
    nameFilters << QString::fromStdString(QtNameFilter(filter));
  }
  dialog.setNameFilters(nameFilters);
  dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
  dialog.selectFile(QString::fromStdString(request.proposedName));
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
  dialog.setProxyModel(new JapaneseFileColumns(&dialog));
  // Once shown, when the view has its size.
  QTimer::singleShot(0, &dialog, [&dialog] { WidenDetailColumns(dialog); });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return dialog.selectedFiles().first().toStdString();
}

}  // namespace vantrel::ui
