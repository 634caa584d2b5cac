#pragma once
// The category and subcategory strips above and below the product grid: horizontally scrolling grids of
// buttons, one or two rows, the selected one highlighted.
#include <QScrollArea>
#include <QSize>
#include <vector>

namespace vorn::ui {

class TileButton;

struct StripItem {
    int64_t id = 0;
    QString name;
};

// Buttons laid out down the rows first, then across, in a strip that scrolls sideways.
class ButtonStrip : public QScrollArea {
    Q_OBJECT
public:
    explicit ButtonStrip(QWidget* parent = nullptr);
    // Takes the buttons; `rows` rows of `cell`, `spacing` apart.
    void setButtons(const std::vector<TileButton*>& buttons, int rows, QSize cell, int spacing);
    const std::vector<TileButton*>& buttons() const { return buttons_; }
    int rows() const { return rows_; }
    // The cell asked for; a strip too narrow for all of them draws them narrower (shownCell).
    QSize cell() const { return wanted_; }
    QSize shownCell() const { return cell_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    // Places the buttons in cells as wide as asked, or narrower (down to a width that keeps a word whole)
    // where that lets every button show without scrolling.
    void place();
    QWidget* content_ = nullptr;
    std::vector<TileButton*> buttons_;
    int rows_ = 1;
    QSize cell_;
    QSize wanted_;
    int spacing_ = 0;
};

struct CategoryStyle {
    bool grid = true;  // "GRIDSTYLECATEGORY": a grid (default) or a list of wide buttons
    int height = 100;  // "CATEGORY_BUTTON_HEIGHT"
    int fontPx = 16;   // "CATEGORY_NAME"
    bool dark = false;
};

class CategoryStrip : public QWidget {
    Q_OBJECT
public:
    explicit CategoryStrip(QWidget* parent = nullptr);
    void setCategories(const std::vector<StripItem>& items, int64_t selectedId, const CategoryStyle& style);
    ButtonStrip* strip() const { return strip_; }

Q_SIGNALS:
    void categoryClicked(int64_t catId);

private:
    ButtonStrip* strip_;
};

struct SubcategoryStyle {
    bool hideAll = false;    // "HIDE_SUBCATEGORY_ALL"
    bool twoLine = false;    // "SUB_CATEGORY_TWO_LINE"
    bool enlarged = false;   // "ENLARDED_SUB_CATEGORY"
    int singleHeight = 70;   // "ENLARDED_SUB_CATEGORY_SINGLE_HEIGHT"
    int doubleHeight = 100;  // "ENLARDED_SUB_CATEGORY_DOUBLE_HEIGHT"
    bool dark = false;
};

// Hidden while there are no subcategories. Subcategory id 0 is "All".
class SubcategoryStrip : public QWidget {
    Q_OBJECT
public:
    explicit SubcategoryStrip(QWidget* parent = nullptr);
    void setSubcategories(const std::vector<StripItem>& items, int64_t selectedSubId, const SubcategoryStyle& style);
    ButtonStrip* strip() const { return strip_; }
    TileButton* allButton() const { return all_; }

Q_SIGNALS:
    void allClicked();
    void subcategoryClicked(int64_t subId);

private:
    ButtonStrip* strip_;
    TileButton* all_;
};

}  // namespace vorn::ui
