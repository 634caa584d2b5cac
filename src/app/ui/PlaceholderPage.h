#pragma once
#include <QWidget>
#include <functional>

namespace vorn::ui {

// A titled stand-in for a screen whose subsystem has not arrived yet, and the shell's small fixed pages.
class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    // `back` (when given) is what its Back key does: the page then is no dead end.
    PlaceholderPage(const QString& title, const QString& text, std::function<void()> back = {}, QWidget* parent = nullptr);
    static QWidget* spinner();  // the invisible home router's page
    // The code-patch status page: no patch service here, so every value is null.
    static QWidget* codePatch(std::function<void()> back = {});
    static QWidget* locker();  // shown while the back office keeps the terminal locked
    QString title() const { return title_; }

private:
    QString title_;
};

}  // namespace vorn::ui
