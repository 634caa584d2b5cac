#pragma once
#include <QTimer>
#include <QWidget>

namespace vorn::ui {

// The busy indicator: a turning arc, turning only while it is on screen.
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(int size = 48, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {size_, size_}; }
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool spinning() const { return timer_.isActive(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    int size_;
    int angle_ = 0;
    QTimer timer_;
};

// A spinner centred in a widget of its own (with an optional line of text under it).
QWidget* centredSpinner(const QString& text = {});

}  // namespace vorn::ui
