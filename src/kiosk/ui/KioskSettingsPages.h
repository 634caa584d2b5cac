/*
 * Declares three route pages that share one pattern: each owns its KioskSettingsState, builds its
 * controls in the constructor and reads stored values back in redraw() whenever that state reports
 * a change.
 */
#pragma once
// The kiosk's settings pages: "Kiosk Settings" (the home's tile and the search's kiosk rows), "Self Kiosk
// Settings" and "Self kiosk carosal".
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "base/Navigator.h"
#include "kiosk/KioskSettingsState.h"

class QGridLayout;
class QLabel;
class QPushButton;

namespace vorn::ui {

class RouteTable;
class SettingsList;

class KioskSettingsPage : public QWidget {
    Q_OBJECT
public:
    KioskSettingsPage(KioskSettingsServices services, const RouteEntry& entry, QWidget* parent = nullptr);
    KioskSettingsState& state() { return *state_; }
    SettingsList* list() const { return list_; }
    // Null if no row has exactly this title or the row holds no such control.
    QWidget* rowControl(const QString& title, const QString& objectName) const;

private:
    void redraw();
    std::unique_ptr<KioskSettingsState> state_;
    SettingsList* list_;
    // Filled while the rows are built; the closures point at child widgets of this page and must
    // run only while it lives.
    std::vector<std::function<void()>> refresh_;
};

class SelfKioskSettingsPage : public QWidget {
    Q_OBJECT
public:
    SelfKioskSettingsPage(KioskSettingsServices services, const RouteEntry& entry, QWidget* parent = nullptr);
    KioskSettingsState& state() { return *state_; }
    int suggestedCount() const;

private:
    void redraw();
    std::unique_ptr<KioskSettingsState> state_;
    QGridLayout* suggested_;
    // Covers the fixed rows only; the cards in suggested_ are rebuilt instead.
    std::vector<std::function<void()>> refresh_;
};

class KioskCarouselPage : public QWidget {
    Q_OBJECT
public:
    KioskCarouselPage(KioskSettingsServices services, const RouteEntry& entry, QWidget* parent = nullptr);
    KioskSettingsState& state() { return *state_; }
    int pictureCount() const;

private:
    void redraw();
    std::unique_ptr<KioskSettingsState> state_;
    QGridLayout* grid_;
    // Shows why the last chosen picture was refused; hidden otherwise.
    QLabel* note_;
};

// Adds the three pages under the settings routes.
void registerKioskSettingsPages(RouteTable& routes, KioskSettingsServices services);

}  // namespace vorn::ui
