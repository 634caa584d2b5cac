#pragma once
#include <QFrame>
#include <functional>

#include "kds/KdsCard.h"

class QLabel;

namespace vorn::ui {

// One kitchen ticket drawn: the header with number, price tag and age (orange-red once overdue), the
// order type, table, customer, pager and times, the lines with their combo headings and tick boxes, the
// order note, the Done / Move To Pending button with the expand button, and the Void, Retrieved and HOLD
// stamps over it. It draws a model worked out elsewhere and forwards its taps.
class KdsTicketCard : public QFrame {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> toggle;
        std::function<void()> expand;
        std::function<void(const std::string& lineId)> tickLine;
    };
    // `busy`: the ticket's status is being changed; the card is only a progress indicator.
    KdsTicketCard(const KdsCardModel& model, const KdsCardLook& look, bool selected, bool busy, bool whole, Actions actions,
                  QWidget* parent = nullptr);

    const KdsCardModel& model() const { return model_; }
    // The one-second repaint: only the age and the header's colour move.
    void setAge(const std::string& age, bool overdue);
    QString ageText() const;
    bool overdueShown() const { return overdue_; }
    QWidget* header() const { return header_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void paintHeader();
    KdsCardModel model_;
    QWidget* header_ = nullptr;
    QLabel* age_ = nullptr;
    QList<QLabel*> stamps_;
    bool overdue_ = false;
};

}  // namespace vorn::ui
