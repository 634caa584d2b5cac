#pragma once
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>
#include <vector>

#include "online/OnlineOrderPayloads.h"
#include "record/Value.h"

namespace vorn {

struct OnlineScreenServices;

// "Online Order Settings": delivery on or off at the back office and five switches of this terminal.
// Every change also sends the venue's order-taking settings again, so nothing can be changed before they
// have arrived: a change then would overwrite them with the page's blanks.
class OnlineOrderSettingsState : public QObject {
    Q_OBJECT
public:
    enum class Row { Delivery, AutoAccept, AutoAcceptTable, AcceptPrompt, KitchenPrinting, ReverseSorting };
    static const std::vector<Row>& rows();
    static QString label(Row r);

    OnlineOrderSettingsState(OnlineScreenServices& s, int routeId, QObject* parent = nullptr);

    // Reads the settings; without them the page closes itself.
    void start();
    bool loaded() const { return loaded_; }
    bool value(Row r) const;
    // Before the settings have arrived nothing changes and nothing is sent (false).
    bool change(Row r, bool on);
    Json body() const;
    void applyMeta(const online::OnlineOrderMeta& meta);

Q_SIGNALS:
    void changed();

private:
    static QCoro::Task<void> load(QPointer<OnlineOrderSettingsState> self, OnlineScreenServices* s, int routeId);
    OnlineScreenServices& s_;
    int routeId_;
    bool loaded_ = false;
    bool autoAccept_ = false, delivery_ = false, pickup_ = false, onlineOrderActive_ = false, acceptPrompt_ = false,
         kitchenPrinting_ = false;
    int64_t deliveryBufferTime_ = 5, pickupBufferTime_ = 5;
};

}  // namespace vorn
