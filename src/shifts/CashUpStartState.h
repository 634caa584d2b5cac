#pragma once
#include <QCoroTask>

#include "shifts/CashCountState.h"

namespace vorn {

// The float count of one terminal at a shift start. The float follows the counted total unless "Manual
// Float" is on. The float is kept for that terminal's end-of-shift count only once the back office has
// stored the record; a post that got no answer leaves the page where it is and offers the post again.
class CashUpStartState : public CashCountState {
    Q_OBJECT
public:
    using CashCountState::CashCountState;

    bool manualFloat() const { return manual_; }
    void setManualFloat(bool on);
    // The fields typed so far, by their keys ("$50", "10c", "Float"), in the order first changed.
    const Json& countStore() const { return store_; }
    // The record as it would be posted now (its "date" the moment of the call).
    Json record() const;
    // After the page is first shown: a skipped terminal saves by itself.
    void start();
    void save() override;

protected:
    bool takesTyping(int field) const override;
    void fieldChanged(int field) override;

private:
    QCoro::Task<void> run();
    void followTotal();

    bool manual_ = false;
    Json store_ = Json::object();
    bool started_ = false;
};

}  // namespace vorn
