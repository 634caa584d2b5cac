#pragma once
#include <QFrame>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "base/Navigator.h"
#include "kds/KdsServices.h"
#include "kds/KdsSettingsState.h"

class QVBoxLayout;

namespace vorn::ui {

// The kitchen display's own settings on one scrolling page: the sizes of the card's texts, the alert time,
// the order relay and hold window, the verification code of the category list, the compact modes and the
// categories shown; a last button opens the main settings. Each value is written as it changes.
class KdsSettingsPage : public QWidget {
    Q_OBJECT
public:
    KdsSettingsPage(const KdsServices& services, const RouteEntry& entry, QWidget* parent = nullptr);
    ~KdsSettingsPage() override;

    KdsSettingsState& state() { return state_; }
    // "Select category": the waiting sign, the request, then the category chooser.
    QCoro::Task<void> selectCategories();
    // The chooser over the page for a list that came back (a test opens it with its own list).
    void showCategories(std::vector<KdsSettingsState::Category> list);
    QFrame* chooser() const { return chooser_.data(); }
    QWidget* waiting() const { return waiting_; }

private:
    void build();

    KdsServices services_;
    int routeId_;
    KdsSettingsState state_;
    QWidget* body_ = nullptr;
    QVBoxLayout* bodyCol_ = nullptr;
    QPointer<QFrame> chooser_;
    QWidget* waiting_ = nullptr;
};

}  // namespace vorn::ui
