#pragma once
// Small pieces the printer screens share: the page's title bar, a plus-and-minus counter and a card drawn
// over the page for its in-page dialogs.
#include <QFrame>
#include <QString>
#include <functional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vorn::ui {

// A title bar with a back arrow ("back") and the title; `row` gets the bar's layout for buttons on the right.
QFrame* printerTitleBar(const QString& title, std::function<void()> back, QHBoxLayout*& row);

// A value between a plus and a minus button; the buttons only report, the owner sets the value.
class CounterBox : public QFrame {
    Q_OBJECT
public:
    explicit CounterBox(const QString& label = {}, QWidget* parent = nullptr);
    void setValue(int v);
    QPushButton* plus() const { return plus_; }
    QPushButton* minus() const { return minus_; }
    QLabel* value() const { return value_; }

Q_SIGNALS:
    void stepped(int delta);

private:
    QPushButton* plus_;
    QPushButton* minus_;
    QLabel* value_;
};

// A dimmed cover over its parent with a card in the middle; a tap beside the card closes it when
// `dismissible`. The card's column is `body()`.
class OverlayCard : public QFrame {
    Q_OBJECT
public:
    OverlayCard(QWidget* over, const QString& title, bool dismissible, int width = 520);
    QVBoxLayout* body() const { return body_; }
    QFrame* card() const { return card_; }
    void close();

Q_SIGNALS:
    void closed();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QFrame* card_;
    QVBoxLayout* body_;
    bool dismissible_;
};

}  // namespace vorn::ui
