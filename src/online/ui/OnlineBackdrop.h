#pragma once
#include <QPixmap>
#include <QWidget>
#include <functional>

namespace vorn::ui {

// A layer over the window that keeps the screen beneath it in view: it takes a picture of the window as
// it stands when the layer opens and draws it, dimmed (and blurred where asked), behind its own content.
// A tap outside the `content` widget runs `outside`.
class OnlineBackdrop : public QWidget {
    Q_OBJECT
public:
    explicit OnlineBackdrop(QWidget* parent, int dim = 140, bool blur = false);
    void setContent(QWidget* content) { content_ = content; }
    void setOutside(std::function<void()> fn) { outside_ = std::move(fn); }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    QPixmap beneath_;
    int dim_;
    QWidget* content_ = nullptr;
    std::function<void()> outside_;
};

// The styles every online-order screen shares.
const QString& onlineStyle();

}  // namespace vorn::ui
