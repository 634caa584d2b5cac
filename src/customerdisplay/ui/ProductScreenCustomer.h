#pragma once
#include <QNetworkAccessManager>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "customerdisplay/ProductScreenCustomerState.h"
#include "customerdisplay/ui/IpDialog.h"

class QScrollArea;

namespace vorn::customerdisplay {
class Customer;
}

namespace vorn::customerdisplay::ui {

class Slideshow;

// The display's one screen: over the slideshow, the idle view (logo and footer), the cart with its sums,
// or the payment panel, as the state says. A long press on the idle logo opens the id and link dialog.
class ProductScreenCustomer : public QWidget {
    Q_OBJECT
public:
    ProductScreenCustomer(ProductScreenCustomerState& state, Customer& images, IpDialog::Actions linkActions, QWidget* parent = nullptr);
    void openIdDialog();
    void closeIdDialog();
    bool idDialogOpen() const { return dialog_ != nullptr; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void redraw();
    QWidget* logo(QWidget* parent, bool interactive);
    QWidget* cartPanel(QWidget* parent);
    void placeDialog();
    void fetchShopLogo();

    ProductScreenCustomerState& state_;
    IpDialog::Actions linkActions_;
    QNetworkAccessManager web_;
    std::string shopLogoAddress_;
    QPixmap shopLogo_;
    Slideshow* slides_ = nullptr;
    QWidget* content_ = nullptr;
    QPointer<QScrollArea> list_;
    QPointer<IpDialog> dialog_;
    QTimer longPress_;
    QTimer scrollToEnd_;
    bool landscape_ = true;
};

}  // namespace vorn::customerdisplay::ui
