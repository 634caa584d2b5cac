/*
 * Declares three pages, each a widget that holds its own state object as a member and redraws from
 * it in a private rebuild() or refresh(). The widget pointers kept here are not owned through
 * these members: Qt's parent tree deletes the widgets. The accessors hand out the state and single
 * controls so that code outside can reach them.
 */
#pragma once
#include <QWidget>
#include <map>

#include "base/Navigator.h"
#include "online/InProcessingState.h"
#include "online/OnlineOrderOptionsState.h"
#include "online/OnlineOrderSettingsState.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace vorn::ui {

class SearchWrapper;

// "Processing Orders": one row per order waiting for its payment, with "Forcepush" and "Recheck Payment".
class OnlineOrderInProcessingListing : public QWidget {
    Q_OBJECT
public:
    OnlineOrderInProcessingListing(OnlineScreenServices& s, const RouteEntry& e, QWidget* parent = nullptr);
    InProcessingState& state() { return state_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void rebuild();
    InProcessingState state_;
    // Its last item is always the stretch; the rows go in before it.
    QVBoxLayout* rows_;
    bool started_ = false;
};

// "Online Order Settings": six checkboxes, usable once the venue's settings have arrived.
class OnlineOrderSettings : public QWidget {
    Q_OBJECT
public:
    OnlineOrderSettings(OnlineScreenServices& s, const RouteEntry& e, QWidget* parent = nullptr);
    OnlineOrderSettingsState& state() { return state_; }
    // Throws std::out_of_range for a row that has no box.
    QCheckBox* box(OnlineOrderSettingsState::Row r) const { return boxes_.at(r); }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void refresh();
    OnlineOrderSettingsState state_;
    std::map<OnlineOrderSettingsState::Row, QCheckBox*> boxes_;
    QLabel* waiting_;
    // Set at the first show and never reset, so start() runs once per page.
    bool started_ = false;
};

// "Online Order Options": six searchable switches, each change confirmed.
class OnlineOrderOptions : public QWidget {
    Q_OBJECT
public:
    OnlineOrderOptions(OnlineScreenServices& s, const RouteEntry& e, QWidget* parent = nullptr);
    OnlineOrderOptionsState& state() { return state_; }
    QCheckBox* box(OnlineOrderOptionsState::Row r) const { return boxes_.at(r); }
    QLineEdit* search() const { return search_; }
    bool rowShown(OnlineOrderOptionsState::Row r) const;

private:
    void refresh();
    OnlineOrderOptionsState state_;
    QLineEdit* search_;
    std::map<OnlineOrderOptionsState::Row, QCheckBox*> boxes_;
    // Has the same keys as boxes_; hiding a wrapper hides its box with it.
    std::map<OnlineOrderOptionsState::Row, SearchWrapper*> wrappers_;
};

}  // namespace vorn::ui
