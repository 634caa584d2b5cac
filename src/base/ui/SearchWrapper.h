#pragma once
#include <QString>
#include <QWidget>

class QToolButton;

namespace vorn::ui {

// The wrapper of every row of a searchable settings page: a divider above, an information key whose
// tooltip is the row's description from the settings search list, and the row. Hidden, taking no
// space, while the page's search text is not part of the title (case aside).
class SearchWrapper : public QWidget {
    Q_OBJECT
public:
    SearchWrapper(QWidget* row, const QString& title, bool hideInfo = false, QWidget* parent = nullptr);
    void setSearchText(const QString& text);
    const QString& title() const { return title_; }
    // The information key; none for "Enable Customer Side Display" or when hidden by the page.
    QToolButton* info() const { return info_; }
    QWidget* row() const { return row_; }

private:
    QString title_;
    QWidget* row_;
    QToolButton* info_ = nullptr;
};

}  // namespace vorn::ui
