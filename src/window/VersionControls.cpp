/*
 * Adapts Qt widgets to the version component's label and list interfaces: each override turns a
 * std::string into a QString and calls the matching QLabel or QTreeWidget method.
 */
#include "window/VersionControls.h"

#include <QHeaderView>

namespace vantreo {

void TQtVersionLabel::SetCaption(const std::string& Caption) {
    setText(QString::fromStdString(Caption));
}

// Drops the rows first, then every column and the header's labels, so that AddColumn starts again
// at column 0.
void TQtVersionListView::Clear() {
    clear();
    setColumnCount(0);
    setHeaderLabels({});
}

void TQtVersionListView::SetReportStyle() {
    setRootIsDecorated(false);
    setHeaderHidden(false);
}

void TQtVersionListView::SetReadOnly(bool ReadOnly) {
    setEditTriggers(ReadOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::DoubleClicked);
}

void TQtVersionListView::SetColumnClick(bool ColumnClick) {
    header()->setSectionsClickable(ColumnClick);
}

void TQtVersionListView::AddColumn(const std::string& Caption) {
    const int Column = columnCount();
    setColumnCount(Column + 1);
    headerItem()->setText(Column, QString::fromStdString(Caption));
    resizeColumnToContents(Column);
}

// Appends a top-level row with Caption in column 0 and Value in column 1.
void TQtVersionListView::AddItem(const std::string& Caption, const std::string& Value) {
    auto* Row = new QTreeWidgetItem(this);
    Row->setText(0, QString::fromStdString(Caption));
    Row->setText(1, QString::fromStdString(Value));
}

} // namespace vantreo
