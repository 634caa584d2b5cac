#pragma once
#include <QUrl>
#include <QWidget>
#include <functional>

class QLabel;
class QWebEngineView;

namespace vorn::ui {

// The back office's own web site in an embedded browser, under a bar with the way back and what is loading.
class VornWebView : public QWidget {
    Q_OBJECT
public:
    VornWebView(QUrl address, std::function<void()> back, QWidget* parent = nullptr);
    QUrl address() const { return address_; }
    QWebEngineView* view() const { return view_; }
    QString status() const;

    // Chromium's sandbox refuses to start as root (as a kiosk terminal or a container often runs); it is
    // switched off there, and only there. Call before the application object is made.
    static void prepareProcess();

private:
    QUrl address_;
    QWebEngineView* view_ = nullptr;
    QLabel* status_ = nullptr;
};

}  // namespace vorn::ui
