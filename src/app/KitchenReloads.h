#pragma once
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

#include "cluster/ClusterKitchenPort.h"
#include "data/KitchenDisplayPort.h"

namespace vorn {

// The kitchen display's reloads asked for by records arriving from other terminals: a relayed ticket comes
// as many frames a pace apart (the ticket, each line, each modifier), and a reload per frame rebuilds every
// card each time. The asks are coalesced: one reload once the frames have stopped for `quiet`, and one at
// least every `longest` while they keep coming. On a terminal whose screen shows no kitchen display
// (`shows` false) nothing is reloaded: the kitchen display page reloads itself when it opens.
class KitchenReloads : public QObject, public ClusterKitchenPort {
public:
    struct Options {
        std::chrono::milliseconds quiet{1000};
        std::chrono::milliseconds longest{40000};  // past a 20-line ticket with its modifiers at the 500 ms pace
        std::function<bool()> shows;               // none: the kitchen-display flavour
    };
    KitchenReloads(std::function<void()> reload, Options options, QObject* parent = nullptr);
    explicit KitchenReloads(std::function<void()> reload) : KitchenReloads(std::move(reload), Options{}) {}

    // Asks for a reload; returns at once.
    void ask();
    // The cluster link's ask, after each record it stored.
    void loadData() override { ask(); }
    // The same asks from the table views, which reload the kitchen display after a relayed ticket.
    KitchenDisplayPort& forTables() { return tables_; }

    int reloads() const { return reloads_; }

private:
    class TablesAsk : public KitchenDisplayPort {
    public:
        explicit TablesAsk(KitchenReloads& r) : r_(r) {}
        QCoro::Task<void> loadData() override;

    private:
        KitchenReloads& r_;
    };
    void fire();

    std::function<void()> reload_;
    Options o_;
    QTimer quiet_;
    QTimer longest_;
    TablesAsk tables_{*this};
    int reloads_ = 0;
};

}  // namespace vorn
