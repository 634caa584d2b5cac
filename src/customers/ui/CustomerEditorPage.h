#pragma once
#include <QWidget>
#include <memory>

#include "base/Navigator.h"
#include "customers/CustomerEditorState.h"
#include "customers/CustomerServices.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vorn::ui {

// The customer form: add, edit or pick a customer, with suggestions while a name or number is typed and
// the place search for the address.
class CustomerEditorPage : public QWidget {
    Q_OBJECT
public:
    CustomerEditorPage(CustomerServices& s, const RouteEntry& entry, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void fromState();
    void toState();
    void redraw();
    void arrange();
    void suggest(CustomerEditorState::Field field, const QString& text);
    void findPlace();
    void proceed();

    CustomerServices& s_;
    int id_;
    CustomerEditorState state_;
    std::vector<QLineEdit*> edits_;  // phone, name, address, notes, zip, email, code
    QGridLayout* grid_ = nullptr;
    int columns_ = 0;
    QLabel* header_ = nullptr;
    QLabel* note_ = nullptr;
    QLabel* free_ = nullptr;
    QListWidget* list_ = nullptr;
    QPushButton* vouchers_ = nullptr;
    QPushButton* transactions_ = nullptr;
    QPushButton* reset_ = nullptr;
    QPushButton* main_ = nullptr;
    QPushButton* findPlace_ = nullptr;
    std::vector<CustomerObject> suggested_;
    std::vector<PlaceSuggestion> places_;
    bool listIsPlaces_ = false;
    bool filling_ = false;
};

}  // namespace vorn::ui
