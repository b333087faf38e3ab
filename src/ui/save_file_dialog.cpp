#include "ui/save_file_dialog.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QStringList>
#include <QStyle>
#include <QTreeView>
#include <algorithm>

namespace vantrel::ui {

namespace {

// Texts as wide as the detail view's size, type and date columns show, in
// the language of Qt's translations: the dialog's own widths are measured
// on English samples and cut Japanese texts.
QStringList ColumnSamples(int column) {
  QStringList samples;
  for (const QLocale& locale : {QLocale(), QLocale::system()}) {
    switch (column) {
      case 1:
        samples << locale.formattedDataSize(1023)
                << locale.formattedDataSize(Q_INT64_C(1023) << 30);
        break;
      case 2:
        // The type texts moved between translation contexts over Qt's versions.
        for (const char* context : {"QAbstractFileIconProvider", "QFileDialog"}) {
          samples << QCoreApplication::translate(context, "%1 File").arg(QStringLiteral("txt"))
                  << QCoreApplication::translate(context, "File Folder");
        }
        break;
      case 3:
        samples << locale.toString(QDateTime(QDate(2026, 12, 31), QTime(23, 59)),
                                   QLocale::ShortFormat);
        break;
      default:
        break;
    }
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
}

}  // namespace

std::vector<FileFilter> ParseFilterText(const std::string& text) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t bar = text.find('|', start);
    if (bar == std::string::npos) {
      bar = text.size();
    }
    fields.push_back(text.substr(start, bar - start));
    start = bar + 1;
  }
  std::vector<FileFilter> filters;
  // Pairs of description and patterns; an empty description ends the list.
  for (std::size_t i = 0; i + 1 < fields.size() && !fields[i].empty(); i += 2) {
    filters.push_back(FileFilter{fields[i], fields[i + 1]});
  }
  return filters;
}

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

std::optional<std::string> QtSaveFilePresenter::AskSavePath(QWidget* owner,
                                                            const SaveFileRequest& request) {
  QFileDialog dialog(owner);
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
  WidenDetailColumns(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return dialog.selectedFiles().first().toStdString();
}

}  // namespace vantrel::ui
