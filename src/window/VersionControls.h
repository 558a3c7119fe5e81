#pragma once

#include "components/VersInfo.h"

#include <QLabel>
#include <QTreeWidget>

namespace vantreo {

// A Qt label that a version component can fill.
class TQtVersionLabel : public QLabel, public TVersionLabel {
public:
    using QLabel::QLabel;
    void SetCaption(const std::string& Caption) override;
};

// A Qt list of "Resource" / "Value" rows that a version component can fill.
class TQtVersionListView : public QTreeWidget, public TVersionListView {
public:
    using QTreeWidget::QTreeWidget;
    void Clear() override;
    void SetReportStyle() override;
    void SetReadOnly(bool ReadOnly) override;
    void SetColumnClick(bool ColumnClick) override;
    void AddColumn(const std::string& Caption) override;
    void AddItem(const std::string& Caption, const std::string& Value) override;
};

} // namespace vantreo
