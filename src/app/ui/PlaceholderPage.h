#pragma once
#include <QWidget>

namespace vorn::ui {

// A titled stand-in for a screen whose subsystem has not arrived yet, and the shell's small fixed pages.
class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    PlaceholderPage(const QString& title, const QString& text, QWidget* parent = nullptr);
    static QWidget* spinner();    // the invisible home router's page
    static QWidget* codePatch();
    static QWidget* locker();     // shown while the back office keeps the terminal locked  // the code-patch status page: no patch service here, so every value is null
    QString title() const { return title_; }

private:
    QString title_;
};

}  // namespace vorn::ui
