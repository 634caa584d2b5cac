/*
 * Draws the discount, gratuity and surcharge dialogs over state objects that do the arithmetic and
 * checking. AdjustmentView builds the shared frame, and each subclass makes its state first, hands
 * the frame a reference to that state's fields, then adds its own widgets and calls sync().
 * Typing, keypad keys and preset taps change the state first, and sync() then copies it back into
 * the widgets, so the state is the one source of what is shown. Saving asks the state for a
 * result: a value is answered to the route, while none leaves the dialog open with the state's
 * message.
 */
#include "shared/ui/AdjustmentDialogViews.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <memory>

#include "base/Constants.h"
#include "base/ui/WrapButton.h"
#include "data/DatabaseController.h"
#include "shared/AdjustmentDialogs.h"
#include "shared/ui/DialogCard.h"
#include "shared/ui/Keypads.h"
#include "shared/ui/OrderIcons.h"
#include "shared/ui/OrderTheme.h"

namespace vorn::ui {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The close and save icons of the header: their size, not the window style's for keys with labels.
const QString kIconKey = QStringLiteral("min-width: 52px; max-width: 52px; min-height: 48px; max-height: 48px; padding: 0;");

// The frame the three dialogs share: the fields and presets on the left, the keypad on the right.
class AdjustmentView : public DialogCard {
public:
    // The fields are only bound here, so they must already exist when this runs; the subclasses
    // see to that through Holder. No virtual hook is called directly, since the subclass part is
    // not built yet: the connected lambdas reach the overrides later, once the dialog is in use.
    AdjustmentView(Navigator& nav, const RouteEntry& e, QWidget* window, PercentAmount& fields, const QString& title, bool keypad)
        : DialogCard(nav, e, window), fields_(fields) {
        // Half the window, but no narrower than the content needs, and never beyond the window
        // less a margin. With a keypad, a 1000 px wide window gives max(500, 640) = 640, while a
        // 600 px one is held to 576.
        const int w = std::min(window->width() - 24, std::max(window->width() / 2, keypad ? 640 : 360));
        const int h = std::min(window->height() - 16, std::max(window->height() / 2, 420));
        card()->setFixedSize(w, h);
        auto* row = new QHBoxLayout;
        row->setSpacing(16);
        body()->addLayout(row, 1);
        left_ = new QVBoxLayout;
        left_->setSpacing(8);
        row->addLayout(left_, 1);

        auto* head = new QHBoxLayout;
        auto* t = new QLabel(title);
        t->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 700;"));
        head->addWidget(t, 1);
        auto* close = new QPushButton(icons::icon(icons::Kind::Cross, Qt::white, 24), QString());
        close->setObjectName(QStringLiteral("close"));
        close->setAccessibleName(QStringLiteral("close"));
        close->setFixedSize(52, 48);
        // The icon's own sizes: the window style's "#close" is the message card's wide bar, which ran under
        // the keypad here with its cross hidden beneath the check.
        close->setStyleSheet(
            QStringLiteral("QPushButton#close { background: #e53935; border: none; border-radius: 8px; %1 }").arg(kIconKey));
        auto* save = new QPushButton(QStringLiteral("✓"));
        save->setObjectName(QStringLiteral("save"));
        save->setAccessibleName(QStringLiteral("save"));
        save->setFixedSize(52, 48);
        save->setStyleSheet(QStringLiteral("QPushButton#save { background: #43a047; color: white; border: none; border-radius: 8px; "
                                           "font-size: 24px; font-weight: 700; %1 }")
                                .arg(kIconKey));
        // Without focus these keys leave the cursor in the field being edited, so a click on them
        // sends no focus change through eventFilter().
        for (auto* b : {close, save}) {
            b->setFocusPolicy(Qt::NoFocus);
            head->addWidget(b);
        }
        connect(close, &QPushButton::clicked, this, [this]() { dismiss(); });
        connect(save, &QPushButton::clicked, this, [this]() { onSave(); });
        left_->addLayout(head);

        if (keypad) {
            auto* pad = new KeyPad(false);
            pad->setObjectName(QStringLiteral("keypad"));
            // A card 640 wide gives the pad 280. The width is kept because columns() must subtract
            // it when it works out the room left for presets.
            padWidth_ = std::max(200, w / 2 - 40);
            pad->setFixedWidth(padWidth_);
            // The pad's own "Save" key takes the same path as the check button and skips the
            // sync() here, because onSave() refreshes the view itself when the state refuses. Any
            // other key goes to the state before the widgets are redrawn.
            connect(pad, &KeyPad::keyPressed, this, [this](const QString& k) {
                if (k == QLatin1String("Save")) {
                    onSave();
                    return;
                }
                onKey(k.toStdString());
                sync();
            });
            row->addWidget(pad);
        }
    }

protected:
    // The hooks a subclass fills in. The defaults talk to the fields directly; a dialog whose
    // state must notice each edit overrides them and routes the input through that state.
    virtual void onSave() = 0;
    virtual void onKey(const std::string& k) { fields_.key(k); }
    virtual std::string message() const { return fields_.message(); }

    QVBoxLayout* left() const { return left_; }

    void addSubtotal(double base) {
        auto* l = new QLabel(QStringLiteral("Subtotal  %1%2").arg(Constants::CURRENCY(), q(twoDecimals(base))));
        l->setObjectName(QStringLiteral("subtotal"));
        l->setStyleSheet(QStringLiteral("font-size: 17px;"));
        left_->addWidget(l);
    }

    // The percentage field, the sign and the amount field, then the message line.
    void addFields(const QString& percentHint, bool editable) {
        // textEdited fires for the user's edits only, not for setText(). That is what lets sync()
        // write into both fields without each write coming back as new input and recalculating the
        // other one.
        auto* r = new QHBoxLayout;
        percent_ = field(QStringLiteral("percent"), percentHint, editable);
        amount_ = field(QStringLiteral("amount"), QStringLiteral("Amount:"), editable);
        connect(percent_, &QLineEdit::textEdited, this, [this](const QString& t) {
            setPercent(t.toStdString());
            sync();
        });
        connect(amount_, &QLineEdit::textEdited, this, [this](const QString& t) {
            setAmount(t.toStdString());
            sync();
        });
        r->addWidget(percent_, 1);
        auto* sign = new QLabel(QStringLiteral("%"));
        sign->setStyleSheet(QStringLiteral("font-size: 20px;"));
        r->addWidget(sign);
        r->addWidget(amount_, 1);
        left_->addLayout(r);
        message_ = new QLabel;
        message_->setObjectName(QStringLiteral("message"));
        message_->setWordWrap(true);
        message_->setStyleSheet(QStringLiteral("color: #c62828; font-size: 15px;"));
        left_->addWidget(message_);
    }

    // Called with the raw text as typed, on every edit, so half-finished input reaches the fields
    // too.
    virtual void setPercent(std::string t) { fields_.setPercent(std::move(t)); }
    virtual void setAmount(std::string t) { fields_.setAmount(std::move(t)); }

    // Preset buttons in a scrolling grid under the fields.
    QGridLayout* addPresetArea() {
        // The inner widget resizes with the scroll area and the horizontal bar is off, so the grid
        // has to fit the width: columns() must pick a count that does. Extra rows scroll
        // vertically.
        auto* scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* inner = new QWidget;
        auto* g = new QGridLayout(inner);
        g->setContentsMargins(0, 0, 0, 0);
        g->setSpacing(10);
        g->setAlignment(Qt::AlignTop);
        scroll->setWidget(inner);
        left_->addWidget(scroll, 1);
        return g;
    }
    // The preset grid's columns share its width alike, whatever their labels.
    static void evenColumns(QGridLayout* g, int cols) {
        for (int c = 0; c < cols; ++c) g->setColumnStretch(c, 1);
    }
    // How many preset buttons of this width stand in a row of the left side.
    int columns(int width) const {
        // The card's margins, the keypad and its gap, the scroll bar's room.
        const int left = card()->width() - 40 - (padWidth_ > 0 ? padWidth_ + 16 : 0) - 18;
        // Each button takes its width plus one gap, and the last needs no gap, hence the added 10:
        // 286 gives 296 / 110 = 2 columns of 100. At least one column is returned, which also
        // keeps the callers' division by it valid.
        return std::max(1, (left + 10) / (width + 10));
    }
    // A preset's name wraps between words onto three lines (a long one takes a smaller type), never cut at
    // the button's edges ("ancel Discou").
    QPushButton* presetButton(const QString& label, int width, std::function<void()> tap) {
        // The tap runs first and sync() after it, so a tap handler only has to change the state.
        // Taking no focus, the button leaves the keypad's target field as it was.
        auto* b = new WrapButton(label);
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(width, 72);
        b->setMaximumWidth(std::max(width, 240));
        // The columns' shares decide the width, not the label's length.
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        b->setToolTip(label);
        b->setStyleSheet(
            QStringLiteral("QPushButton { background: #f2f2f4; border: 1px solid #d0d0d4; border-radius: 8px; "
                           "font-size: 15px; padding: 2px 4px; min-height: 72px; }"));
        connect(b, &QPushButton::clicked, this, [this, tap]() {
            tap();
            sync();
        });
        return b;
    }

    // The fields and the message as the state holds them.
    void sync() {
        // Text is written only when it differs, because setText() moves the cursor to the end and
        // would disturb someone typing in the middle. The null checks cover a frame whose
        // addFields() has not run.
        if (percent_ && percent_->text() != q(fields_.percent())) percent_->setText(q(fields_.percent()));
        if (amount_ && amount_->text() != q(fields_.amount())) amount_->setText(q(fields_.amount()));
        if (message_) message_->setText(q(message()));
        // The coloured border marks the field that keypad keys go to. It is redrawn on each sync
        // because the state may change the target as well as eventFilter().
        const bool onPercent = fields_.keypadTarget() == PercentAmount::Field::Percent;
        if (percent_) percent_->setStyleSheet(fieldStyle(onPercent));
        if (amount_) amount_->setStyleSheet(fieldStyle(!onPercent));
        synced();
    }
    // What a dialog shows beyond the fields.
    virtual void synced() {}

    // Touching or entering a field makes it the keypad's target. The event is only observed and
    // still goes on to the base class, so the field places its cursor as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::FocusIn) {
            if (watched == percent_) {
                fields_.setKeypadTarget(PercentAmount::Field::Percent);
                sync();
            } else if (watched == amount_) {
                fields_.setKeypadTarget(PercentAmount::Field::Amount);
                sync();
            }
        }
        return DialogCard::eventFilter(watched, event);
    }

    // Not owned: it lives inside the subclass's state, which has to outlive this frame.
    PercentAmount& fields_;

private:
    static QString fieldStyle(bool target) {
        return QStringLiteral("QLineEdit { font-size: 20px; border: 2px solid %1; border-radius: 8px; padding: 4px 8px; }")
            .arg(target ? QStringLiteral("#ff8100") : QStringLiteral("#c8c8cc"));
    }
    // The event filter installed here is what feeds eventFilter(), so a field made without this
    // helper could not become the keypad's target.
    QLineEdit* field(const QString& name, const QString& hint, bool editable) {
        auto* f = new QLineEdit;
        f->setObjectName(name);
        f->setPlaceholderText(hint);
        f->setMinimumHeight(52);
        f->setEnabled(editable);
        // The keypad is the input: no system keyboard is asked for (a hardware keyboard still types).
        f->setAttribute(Qt::WA_InputMethodEnabled, false);
        f->installEventFilter(this);
        return f;
    }
    QVBoxLayout* left_ = nullptr;
    // Stays 0 when there is no keypad, which columns() reads as no pad and no gap to subtract.
    int padWidth_ = 0;
    QLineEdit* percent_ = nullptr;
    QLineEdit* amount_ = nullptr;
    QLabel* message_ = nullptr;
};

// A missing argument and one that is not a number both count as 0, so a route opened without
// "base" or "percent" still builds its dialog.
double numberArg(const Json& args, const char* name) {
    auto it = args.find(name);
    return it != args.end() && it->is_number() ? it->get<double>() : 0.0;
}

// The state is made before the frame that refers to its fields.
template <class State>
struct Holder {
    // Works through the order of base classes: a subclass lists Holder before AdjustmentView, so
    // the state is built first and destroyed last. As an ordinary member it would be built after
    // the frame, and `state->fields` could not be passed to the frame's constructor.
    explicit Holder(std::unique_ptr<State> s) : state(std::move(s)) {}
    std::unique_ptr<State> state;
};

// The discount dialog, the only one whose keypad and field editing depend on the state. All input
// passes through DiscountDialogState rather than straight to the fields, and the reason line is
// refreshed through synced().
class DiscountView : private Holder<DiscountDialogState>, public AdjustmentView {
public:
    DiscountView(Navigator& nav, const RouteEntry& e, QWidget* window, DatabaseController* data)
        : Holder(std::make_unique<DiscountDialogState>(numberArg(e.args, "base"), numberArg(e.args, "percent"),
                                                       data ? data->venue().getDiscounts() : std::vector<DiscountObject>{},
                                                       e.args.value("preventManual", false))),
          AdjustmentView(nav, e, window, state->fields, QStringLiteral("Discount"), state->showsKeypad()) {
        addFields(QStringLiteral("Discount:"), state->fieldsEditable());
        reason_ = new QLabel;
        reason_->setObjectName(QStringLiteral("reason"));
        left()->addWidget(reason_);
        QGridLayout* g = addPresetArea();
        // The first label is the cancel button and the presets follow it, so button i stands for
        // preset i - 1: the third button (i = 2) chooses preset 1. The order of presetLabels()
        // must keep to this.
        const std::vector<std::string> labels = state->presetLabels();
        const int cols = columns(100);
        for (size_t i = 0; i < labels.size(); ++i) {
            auto* b = presetButton(q(labels[i]), 100, [this, i]() {
                if (i == 0) state->cancelDiscount();
                else state->choosePreset(i - 1);
            });
            // Fills the grid row by row: with 2 columns, button 3 lands in row 1, column 1.
            g->addWidget(b, static_cast<int>(i) / cols, static_cast<int>(i) % cols);
        }
        evenColumns(g, cols);
        // Has to be called from this constructor and not the frame's, since only now do message()
        // and synced() resolve to the overrides below. It also comes after addFields(), so the
        // starting percentage and amount are shown.
        sync();
    }

private:
    // No result means the state refused to save; sync() then shows the message that says why, and
    // the dialog stays open.
    void onSave() override {
        std::optional<Json> r = state->save();
        if (r) answer(std::move(*r));
        else sync();
    }
    void onKey(const std::string& k) override { state->key(k); }
    void setPercent(std::string t) override { state->setPercent(std::move(t)); }
    void setAmount(std::string t) override { state->setAmount(std::move(t)); }
    std::string message() const override { return state->message(); }
    // An empty reason clears the whole line, so the "Reason:" caption does not stand alone.
    void synced() override {
        if (reason_) reason_->setText(state->reason.empty() ? QString() : QStringLiteral("Reason: %1").arg(q(state->reason)));
    }
    QLabel* reason_ = nullptr;
};

// The gratuity dialog. Typed and keypad input uses the frame's default hooks and goes straight to
// the fields; the state comes in for presets, the note, the message and saving.
class GratuityView : private Holder<GratuityDialogState>, public AdjustmentView {
public:
    GratuityView(Navigator& nav, const RouteEntry& e, QWidget* window)
        : Holder(std::make_unique<GratuityDialogState>(numberArg(e.args, "base"), numberArg(e.args, "percent"))),
          AdjustmentView(nav, e, window, state->fields, QStringLiteral("Gratuity"), true) {
        addSubtotal(state->fields.base());
        addFields(QStringLiteral("Gratuity:"), true);
        auto* note = new QLineEdit;
        note->setObjectName(QStringLiteral("note"));
        note->setPlaceholderText(QStringLiteral("Note:"));
        note->setMinimumHeight(48);
        // The note goes one way, from widget to state. sync() never writes it back, so code that
        // changes `state->note` elsewhere would not show on screen.
        connect(note, &QLineEdit::textEdited, this, [this](const QString& t) { state->note = t.toStdString(); });
        left()->addWidget(note);
        QGridLayout* g = addPresetArea();
        int i = 0;
        // Four columns at most, however wide the card: a 1000 px card with its 460 pad has room
        // for 5, and is held to 4.
        const int cols = std::min(4, columns(80));
        for (const auto& [label, value] : GratuityDialogState::presets()) {
            // The tap handler needs a copy of its own: it runs long after this loop, and a
            // structured binding cannot be captured by a lambda in C++17.
            const std::string l = label;
            g->addWidget(presetButton(q(label), 80, [this, l]() { state->choosePreset(l); }), i / cols, i % cols);
            ++i;
        }
        evenColumns(g, cols);
        sync();
    }

private:
    void onSave() override {
        std::optional<Json> r = state->save();
        if (r) answer(std::move(*r));
        else sync();
    }
    std::string message() const override { return state->message(); }
};

// The surcharge dialog. Unlike the other two it answers a bare number, and a preset button may
// finish the dialog by itself without the save key.
class SurchargeView : private Holder<SurchargeDialogState>, public AdjustmentView {
public:
    SurchargeView(Navigator& nav, const RouteEntry& e, QWidget* window, DatabaseController* data)
        : Holder(std::make_unique<SurchargeDialogState>(numberArg(e.args, "base"), numberArg(e.args, "percent"),
                                                        data ? data->deals().getSurcharges() : std::vector<SurchargeObject>{})),
          AdjustmentView(nav, e, window, state->fields, QStringLiteral("Surcharge"), true) {
        addSubtotal(state->fields.base());
        addFields(QStringLiteral("Surcharge:"), true);
        QGridLayout* g = addPresetArea();
        const std::vector<std::string> labels = state->buttonLabels();
        // The labels are long ("Service Charge(10%)"): wide buttons, as many to a row as fit.
        const int cols = columns(200);
        for (size_t i = 0; i < labels.size(); ++i) {
            const std::string l = labels[i];
            g->addWidget(presetButton(q(l), 200,
                                      [this, l]() {
                                          // A value means the press has settled the surcharge and
                                          // it is answered at once. Without one the dialog stays
                                          // open, and the sync() in presetButton() shows what the
                                          // press changed.
                                          if (std::optional<double> done = state->pressButton(l)) answer(Json(*done));
                                      }),
                         static_cast<int>(i) / cols, static_cast<int>(i) % cols);
        }
        evenColumns(g, cols);
        sync();
    }

private:
    // Shares its answer format with the preset buttons, so the receiver need not know which way
    // the dialog was finished.
    void onSave() override {
        std::optional<double> r = state->save();
        if (r) answer(Json(*r));
        else sync();
    }
    std::string message() const override { return state->message(); }
};

}  // namespace

// The factories keep the `data` pointer itself, so a controller passed here must outlive every
// dialog the table can still open. Gratuity takes none because its presets come from the state
// class. Each call makes a new view with fresh state.
void addAdjustmentDialogs(DialogTable& table, DatabaseController* data) {
    table.add(QString::fromLatin1(dialogkind::kDiscount),
              [data](Navigator& nav, const RouteEntry& e, QWidget* w) { return new DiscountView(nav, e, w, data); });
    table.add(QString::fromLatin1(dialogkind::kGratuity),
              [](Navigator& nav, const RouteEntry& e, QWidget* w) { return new GratuityView(nav, e, w); });
    table.add(QString::fromLatin1(dialogkind::kSurcharge),
              [data](Navigator& nav, const RouteEntry& e, QWidget* w) { return new SurchargeView(nav, e, w, data); });
}

}  // namespace vorn::ui
