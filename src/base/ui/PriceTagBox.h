#pragma once
#include <QFrame>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

class QComboBox;

namespace vorn::ui {

// One order type's price tag choice: the caption and a delete key on top, a drop-down of the venue's
// price tags (name shown, id as decimal text kept) at the bottom. A current id that matches no tag shows
// no choice and still offers every tag.
class PriceTagBox : public QFrame {
    Q_OBJECT
public:
    using Tags = std::vector<std::pair<QString, QString>>;  // id, name
    PriceTagBox(const QString& caption, const Tags& tags, const QString& current, bool dark, std::function<void(QString)> onChange,
                std::function<void()> onDelete, QWidget* parent = nullptr);
    QComboBox* choice() const { return combo_; }

private:
    QComboBox* combo_;
};

}  // namespace vorn::ui
