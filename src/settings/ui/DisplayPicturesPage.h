#pragma once
// "Upload Images": the customer displays' pictures in a grid of four columns, a red delete key on each,
// and a plus key that picks a picture file and uploads it for the display the page was opened for.
#include <QWidget>
#include <memory>
#include <vector>

#include "base/Navigator.h"
#include "settings/DisplayPictures.h"

class QGridLayout;
class QPushButton;

namespace vorn::ui {

class DisplayPicturesPage : public QWidget {
    Q_OBJECT
public:
    DisplayPicturesPage(SettingsServices services, const RouteEntry& entry, QWidget* parent = nullptr);
    DisplayPicturesState& state() { return *state_; }
    QPushButton* addKey() const { return add_; }
    int tileCount() const;

private:
    void redraw();
    void pick();
    SettingsServices s_;
    std::unique_ptr<DisplayPicturesState> state_;
    QGridLayout* grid_;
    QPushButton* add_;
};

}  // namespace vorn::ui
