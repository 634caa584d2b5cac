#pragma once
// The combo's choice group by group, in the order screen's product area: a header with the combo's name,
// a close and a done icon, one tab per group ("Drinks", then "Min 1  Max 2"), the shown group's product
// tiles with their steppers, and "Add". It hands back the result, or nothing for the close icon; a broken
// rule's message goes to the screen and the choices stay.
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "order/ComboCustomisationState.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QGridLayout;
class QTabBar;
class QToolButton;

namespace vorn {
class DatabaseController;
class Pref;
}  // namespace vorn

namespace vorn::ui {

class CountStepper;
class TileButton;

class ComboCustomisationView : public QWidget {
    Q_OBJECT
public:
    ComboCustomisationView(DatabaseController& data, const Pref& pref, ComboObject combo, std::optional<ComboSelection> edit, bool dark,
                           QWidget* parent = nullptr);
    ~ComboCustomisationView() override;

    ComboCustomisationState& state() { return *state_; }
    QTabBar* tabs() const { return tabs_; }
    QPushButton* addButton() const { return add_; }
    QToolButton* closeIcon() const { return close_; }
    QToolButton* doneIcon() const { return done_; }
    TileButton* tile(int64_t productId) const;
    CountStepper* stepper(int64_t productId) const;

    // "Add" and the done icon.
    void confirm();

Q_SIGNALS:
    // The result, or nothing (the close icon).
    void finished(std::optional<vorn::ComboResult> result);
    void ruleBroken(const QString& message);

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void redraw();
    void layoutTiles();

    const Pref& pref_;
    bool dark_;
    std::unique_ptr<ComboCustomisationState> state_;
    QLabel* title_ = nullptr;
    QToolButton* close_ = nullptr;
    QToolButton* done_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* tilesBox_ = nullptr;
    QGridLayout* grid_ = nullptr;
    QPushButton* add_ = nullptr;
    struct Tile {
        int64_t productId;
        TileButton* button;
        CountStepper* stepper;
    };
    std::vector<Tile> tiles_;
};

}  // namespace vorn::ui
