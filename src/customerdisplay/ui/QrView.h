#pragma once
#include <QWidget>
#include <optional>
#include <string>

#include "customerdisplay/QrCode.h"

namespace vorn::customerdisplay::ui {

// A QR code drawn square in the middle of its area, with a quiet zone, dark on white.
class QrView : public QWidget {
    Q_OBJECT
public:
    explicit QrView(const std::string& text, QWidget* parent = nullptr);
    bool hasCode() const { return code_.has_value(); }
    QSize sizeHint() const override { return QSize(300, 300); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::optional<QrCode> code_;
};

}  // namespace vorn::customerdisplay::ui
