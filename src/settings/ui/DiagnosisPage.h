#pragma once
#include <QWidget>
#include <memory>

#include "base/Navigator.h"
#include "settings/Diagnosis.h"

class QLabel;
class QPushButton;

namespace vorn::ui {

// The facts support staff ask for when a terminal misbehaves; it changes nothing on the terminal.
class DiagnosisPage : public QWidget {
    Q_OBJECT
public:
    DiagnosisPage(SettingsServices services, const RouteEntry& entry, DiagnosisState::Config config, HostLookup& lookup,
                  Connectivity* connectivity, Browser* browser, QWidget* parent = nullptr);
    DiagnosisState& state() { return *state_; }
    QLabel* line(const QString& name) const;
    QPushButton* testKey() const { return test_; }
    void redraw();

private:
    SettingsServices s_;
    std::unique_ptr<DiagnosisState> state_;
    QWidget* body_ = nullptr;
    QPushButton* test_ = nullptr;
};

}  // namespace vorn::ui
