#pragma once
#include <QWidget>
#include <vector>

#include "base/Navigator.h"
#include "settings/AdminCode.h"
#include "settings/SettingsServices.h"

class QFrame;
class QLabel;
class QPushButton;
class QTimer;

namespace vorn::ui {

// The four-digit code over the page that opened it: four markers (the digits are never shown), the
// keys 1 to 9, "Enter", 0 and "Clear". The right code opens the administration tools over it; a tap
// outside the card, or Back, closes it.
class AdminCodePage : public QWidget {
    Q_OBJECT
public:
    AdminCodePage(SettingsServices services, const RouteEntry& entry, QWidget* parent = nullptr);
    AdminCodeEntry& entry() { return entry_; }
    void press(const QString& key);
    QLabel* pauseLine() const { return pause_; }

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    void outcome(AdminCodeEntry::Outcome o);
    void redraw();
    SettingsServices s_;
    int id_;
    Json args_;
    AdminCodeEntry entry_;
    QFrame* card_ = nullptr;
    std::vector<QLabel*> markers_;
    std::vector<QPushButton*> keys_;
    QLabel* pause_ = nullptr;
    QTimer* tick_ = nullptr;
};

}  // namespace vorn::ui
