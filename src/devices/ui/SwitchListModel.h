#pragma once
// The rows of a visibility list: a name, then switch columns each showing its state's word and a check.
// One model over plain rows, so a list of ten thousand products redraws only what is on screen.
#include <QAbstractTableModel>
#include <QString>
#include <vector>

namespace vorn::ui {

class SwitchListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Switch {
        QString word;  // "Visible", "Hidden", ...
        bool on = false;
    };
    struct Row {
        int64_t id = 0;
        QString name;
        std::vector<Switch> switches;
    };
    explicit SwitchListModel(int switchColumns, QObject* parent = nullptr) : QAbstractTableModel(parent), columns_(switchColumns) {}
    void setRows(std::vector<Row> rows);
    const std::vector<Row>& rows() const { return rows_; }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : static_cast<int>(rows_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1 + columns_; }
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    int columns_;
    std::vector<Row> rows_;
};

}  // namespace vorn::ui
