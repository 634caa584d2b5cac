#pragma once
#include <QWidget>
#include <functional>
#include <memory>

#include "sync/ReuploadState.h"

class QLabel;
class QPushButton;

namespace vorn::ui {

// The re-upload page: the day the records are chosen from, the five counts, and "Upload Data".
class ReuploadData : public QWidget {
    Q_OBJECT
public:
    ReuploadData(ReuploadState::Services services, std::function<void()> back, QWidget* parent = nullptr);
    ~ReuploadData() override;
    ReuploadState& state() { return *state_; }

private:
    void redraw();

    std::unique_ptr<ReuploadState> state_;
    QPushButton *day_, *clear_, *upload_;
    QLabel* counts_[5];
};

}  // namespace vorn::ui
