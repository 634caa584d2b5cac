#pragma once
// The combo list in the order screen's product area: the search field, the combo category buttons and
// the combo tiles. A tap on a tile asks for the quick add, a long press or the tile's pencil for the
// customisation; the screen decides.
#include <QWidget>
#include <memory>
#include <vector>

#include "deals/ComboObject.h"
#include "order/ComboListState.h"

class QGridLayout;
class QLineEdit;
class QScrollArea;

namespace vorn {
class DatabaseController;
class Pref;
}  // namespace vorn

namespace vorn::ui {

class TileButton;

class ComboListView : public QWidget {
    Q_OBJECT
public:
    ComboListView(DatabaseController& data, const Pref& pref, bool dark, QWidget* parent = nullptr);
    ~ComboListView() override;

    const ComboListState& state() const { return *state_; }
    QLineEdit* search() const { return search_; }
    // The tile of a combo, and its pencil; the category button of a category (for tests).
    TileButton* tile(int64_t comboId) const;
    QWidget* editIcon(int64_t comboId) const;
    TileButton* categoryButton(int64_t categoryId) const;

Q_SIGNALS:
    void quickAdd(const vorn::ComboObject& combo);
    void customise(const vorn::ComboObject& combo);

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void redraw();
    void layoutTiles();
    void layoutCategories();
    bool portrait() const;

    const Pref& pref_;
    bool dark_;
    std::unique_ptr<ComboListState> state_;
    QLineEdit* search_;
    QWidget* categoryBox_;
    QGridLayout* categoryGrid_;
    QScrollArea* scroll_;
    QWidget* tilesBox_;
    QGridLayout* tilesGrid_;
    std::vector<std::pair<int64_t, TileButton*>> categoryButtons_;
    struct Tile {
        int64_t comboId;
        TileButton* button;
        QWidget* edit;
    };
    std::vector<Tile> tiles_;
};

}  // namespace vorn::ui
