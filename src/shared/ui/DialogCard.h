#pragma once
// The card on which a screen draws one of its dialog routes ("dialog:<kind>"): a dimmed backdrop over the
// window and a white card in its middle; a tap beside the card closes a dismissible dialog with no answer.
// Subclasses fill `body()` and answer through the navigator.
#include <QFrame>
#include <QWidget>
#include <functional>

#include "base/Navigator.h"

class QLineEdit;
class QMouseEvent;
class QVBoxLayout;

namespace vorn::ui {

class DialogCard : public QWidget {
    Q_OBJECT
public:
    DialogCard(Navigator& nav, const RouteEntry& entry, QWidget* window);
    int routeId() const { return id_; }
    QString kind() const { return kind_; }
    // Presses the key or button of that label (tests): false when there is none.
    bool press(const QString& label);
    QLineEdit* field(const QString& name) const;
    QFrame* card() const { return card_; }

protected:
    void answer(RouteResult r);
    void dismiss() { answer(std::nullopt); }
    void mousePressEvent(QMouseEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QVBoxLayout* body() const { return body_; }
    // The bar of close (red) and done (green) buttons.
    void addBar(std::function<void()> done, int width = 400);

    Navigator& nav_;
    int id_;
    QString kind_;
    Json args_;
    bool dismissible_ = true;

private:
    QFrame* card_;
    QVBoxLayout* body_;
};

}  // namespace vorn::ui
