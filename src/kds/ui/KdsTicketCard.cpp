/*
 * Builds one ticket as a framed column of header, order details, item lines, note and buttons,
 * with stamps laid over the top. The constructor makes all of it from a model and a look;
 * afterwards setAge() alters the age and the header's colour in place. Taps go out through the
 * actions handed in, each of which may be unset. A busy card holds a spinner and nothing else, so
 * the later methods must allow for a missing header.
 */
#include "kds/ui/KdsTicketCard.h"

#include <QCheckBox>
#include <QGraphicsDropShadowEffect>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "base/ui/Spinner.h"

namespace vorn::ui {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The size is rounded and kept at 1 or more, as a font's pixel size must be above zero: 17.5 gives
// 18 and 0.3 gives 1. The sheet sets no size, which leaves it to the font.
QLabel* text(const std::string& s, double px, const QString& colour, bool wrap = true) {
    auto* l = new QLabel(q(s));
    QFont f = l->font();
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(px))));
    l->setFont(f);
    l->setWordWrap(wrap);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour));
    return l;
}

}  // namespace

KdsTicketCard::KdsTicketCard(const KdsCardModel& model, const KdsCardLook& look, bool selected, bool busy, bool whole, Actions actions,
                             QWidget* parent)
    : QFrame(parent), model_(model) {
    setObjectName(QStringLiteral("kdsCard"));
    const QString fg = look.dark ? QStringLiteral("white") : QStringLiteral("black");
    const QString bg = look.dark ? QStringLiteral("rgba(255,255,255,31)") : QStringLiteral("white");
    // One frame width whether chosen or not: a card that grew when chosen would move the others between columns.
    const QString frame = selected ? QStringLiteral("3px solid #f44336") : QStringLiteral("3px solid rgba(255,255,255,60)");
    setStyleSheet(QStringLiteral("QFrame#kdsCard { background: %1; border: %2; border-radius: 10px; }").arg(bg, frame));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(3, 3, 3, 3);
    col->setSpacing(2);
    // A busy card ends here with header_ and age_ never made, so it has no buttons to press and
    // setAge() passes it by. The minimum height keeps room around the spinner.
    if (busy) {
        auto* s = new Spinner(40);
        col->addWidget(s, 0, Qt::AlignCenter);
        setMinimumHeight(120);
        return;
    }

    // Header: number and price tag on the left, the age on the right.
    header_ = new QWidget;
    header_->setObjectName(QStringLiteral("kdsHeader"));
    auto* head = new QHBoxLayout(header_);
    head->setContentsMargins(8, 4, 8, 4);
    auto* number = text(model.header, look.shortId, QStringLiteral("white"));
    number->setObjectName(QStringLiteral("kdsNumber"));
    head->addWidget(number, 1);
    age_ = text(model.age, 22, QStringLiteral("white"), false);
    age_->setObjectName(QStringLiteral("kdsAge"));
    head->addWidget(age_, 0, Qt::AlignRight | Qt::AlignVCenter);
    col->addWidget(header_);
    // paintHeader() picks its colour from overdue_, so the flag has to be set first.
    overdue_ = model.overdue;
    paintHeader();

    // Order type with table, customer, pager, delivery time.
    auto* info = new QHBoxLayout;
    info->setSpacing(6);
    auto* type = new QWidget;
    auto* typeRow = new QHBoxLayout(type);
    typeRow->setContentsMargins(0, 0, 0, 0);
    typeRow->addWidget(text(model.type, 18, fg));
    if (!model.table.empty()) typeRow->addWidget(text(model.table, look.tableName, fg));
    info->addWidget(type, 1, Qt::AlignCenter);
    if (!model.customer.empty()) info->addWidget(text(model.customer, look.customerName, fg), 1, Qt::AlignCenter);
    if (!model.pager.empty()) info->addWidget(text(model.pager, 18, fg), 0, Qt::AlignCenter);
    if (!model.deliveryTime.empty()) info->addWidget(text(model.deliveryTime, 18, fg), 1, Qt::AlignCenter);
    col->addLayout(info);
    if (!model.scheduled.empty()) col->addWidget(text(model.scheduled, 18, fg));
    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setStyleSheet(QStringLiteral("color: rgba(128,128,128,120);"));
    col->addWidget(rule);

    // The lines.
    auto* lines = new QWidget;
    lines->setObjectName(QStringLiteral("kdsLines"));
    lines->setMinimumHeight(model.minLineHeight);
    auto* lineCol = new QVBoxLayout(lines);
    lineCol->setContentsMargins(4, 0, 4, 0);
    lineCol->setSpacing(1);
    const QString family = whole ? QStringLiteral("Open Sans") : QString();
    for (const KdsCardLine& l : model.lines) {
        if (!l.heading.empty()) {
            auto* h = text(l.heading, look.combo, fg);
            // text() leaves bare declarations ending in a semicolon, so one more can be added at
            // the end.
            if (whole) h->setStyleSheet(h->styleSheet() + QStringLiteral("font-family: 'Open Sans';"));
            lineCol->addWidget(h);
        }
        auto* row = new QHBoxLayout;
        row->setContentsMargins(l.indented ? 45 : 0, 0, 0, 0);
        // Done wins over voided: a line that is both is green. A voided line turns grey on a dark
        // look only; on a light one it keeps black and the strike-out below marks it.
        QString colour = fg;
        if (l.done) colour = QStringLiteral("#4caf50");
        else if (l.voided && look.dark) colour = QStringLiteral("#bdbdbd");
        auto* t = text(l.text, look.product, colour);
        t->setObjectName(QStringLiteral("kdsLine"));
        QFont f = t->font();
        f.setWeight(QFont::Light);
        f.setItalic(l.italic);
        f.setStrikeOut(l.done || l.voided);
        if (whole) f.setFamily(family);
        t->setFont(f);
        row->addWidget(t, 1);
        auto* tick = new QCheckBox;
        tick->setObjectName(QStringLiteral("kdsTick"));
        // clicked, unlike toggled, is not raised by setChecked(), so this initial mark does not
        // reach the action.
        tick->setChecked(l.done);
        tick->setMinimumSize(44, 44);
        tick->setStyleSheet(whole ? QStringLiteral("QCheckBox::indicator { width: 26px; height: 26px; } QCheckBox { color: orange; }")
                                  : QStringLiteral("QCheckBox::indicator { width: 26px; height: 26px; }"));
        // Copied because l refers into the caller's model, which may be gone when the tap comes.
        const std::string id = l.lineId;
        auto tickLine = actions.tickLine;
        connect(tick, &QCheckBox::clicked, this, [tickLine, id]() {
            if (tickLine) tickLine(id);
        });
        row->addWidget(tick, 0, Qt::AlignRight | Qt::AlignVCenter);
        lineCol->addLayout(row);
        // Texts under the line take the same 45 indent as its row, so they stay aligned with it.
        // The captures by reference hold because it is called only within this pass of the loop.
        auto extra = [&](const std::string& s, double px, bool italic) {
            auto* e = text(s, px, fg);
            QFont ef = e->font();
            ef.setItalic(italic);
            if (whole) ef.setFamily(family);
            e->setFont(ef);
            e->setContentsMargins(l.indented ? 45 : 0, 0, 0, 0);
            lineCol->addWidget(e);
        };
        if (!l.size.empty()) extra(l.size, look.kitchenNote, false);
        if (!l.note.empty()) extra(l.note, look.kitchenNote, true);
        for (const auto& m : l.modifiers) extra(m, look.modifier, false);
    }
    lineCol->addStretch(1);
    // A minimum height above zero brings the block in even if showLines is false, which keeps the
    // reserved room; with neither, the card goes from the rule straight to the note or the
    // buttons.
    if (model.showLines || model.minLineHeight > 0) col->addWidget(lines);
    else lines->hide();
    if (!model.note.empty()) {
        auto* n = text(model.note, 16, fg);
        QFont nf = n->font();
        nf.setWeight(QFont::Light);
        n->setFont(nf);
        col->addWidget(n);
    }

    // The button row.
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    auto* done = new QPushButton(QStringLiteral("\u2714 ") + q(model.button));
    done->setObjectName(QStringLiteral("kdsDone"));
    // Rounded, then never below 44: 30 gives 44 and 60.4 gives 60.
    const int h = std::max(44, static_cast<int>(std::lround(look.buttonHeight)));
    done->setFixedHeight(h);
    done->setMinimumWidth(44);
    done->setStyleSheet(QStringLiteral("QPushButton { background: #2e7d32; color: white; font-size: 16px; border-radius: 6px; }"));
    auto toggle = actions.toggle;
    connect(done, &QPushButton::clicked, this, [toggle]() {
        if (toggle) toggle();
    });
    buttons->addWidget(done, 1);
    auto* expand = new QPushButton(QStringLiteral("Open"));
    expand->setObjectName(QStringLiteral("kdsExpand"));
    expand->setToolTip(QStringLiteral("Open this ticket enlarged"));
    expand->setStyleSheet(QStringLiteral(
        "QPushButton { background: rgba(128,128,128,90); color: white; font-size: 14px; border-radius: 6px; padding: 0 6px; }"));
    QFont ef = expand->font();
    // Measured at the 14 pixels the sheet asks for, as the button's own font may still have
    // another size here. The side padding takes 12 of the 16 added: a caption of 40 with h at 44
    // gives 56, while h at 60 gives 60.
    ef.setPixelSize(14);
    // Wide enough for its caption: the window's button padding would otherwise cut it on a narrow card.
    expand->setFixedSize(std::max({44, h, QFontMetrics(ef).horizontalAdvance(expand->text()) + 16}), h);
    auto open = actions.expand;
    connect(expand, &QPushButton::clicked, this, [open]() {
        if (open) open();
    });
    buttons->addWidget(expand);
    col->addLayout(buttons);

    // Stamps over the whole card; they let taps through to the card.
    auto stamp = [this](const QString& s, int px, const QString& colour, bool bold) {
        // A child of the card but in no layout, so resizeEvent() gives it its place through
        // stamps_. The void, retrieved and hold tests are separate, so one card can carry several.
        auto* l = new QLabel(s, this);
        l->setObjectName(QStringLiteral("kdsStamp"));
        QFont f = l->font();
        f.setPixelSize(px);
        f.setBold(bold);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color: %1; background: transparent; font-size: %2px; font-weight: %3;")
                             .arg(colour)
                             .arg(px)
                             .arg(bold ? QStringLiteral("bold") : QStringLiteral("normal")));
        l->setAlignment(Qt::AlignCenter);
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        stamps_.push_back(l);
        return l;
    };
    if (model.voidStamp) stamp(QStringLiteral("Void"), 40, QStringLiteral("#f44336"), true);
    if (model.completedHere) stamp(QStringLiteral("Retrieved"), 40, QStringLiteral("rgba(244,67,54,128)"), true);
    if (model.holdStamp) {
        auto* hold = stamp(QStringLiteral("HOLD"), 51, QStringLiteral("#f44336"), false);
        auto* glow = new QGraphicsDropShadowEffect(hold);
        glow->setColor(Qt::yellow);
        glow->setBlurRadius(16);
        // With no offset the blur spreads evenly round the letters instead of falling to one side.
        glow->setOffset(0, 0);
        hold->setGraphicsEffect(glow);
    }
}

void KdsTicketCard::paintHeader() {
    if (!header_) return;
    header_->setStyleSheet(
        QStringLiteral("QWidget#kdsHeader { background: %1; border-top-left-radius: 8px; border-top-right-radius: 8px; }")
            .arg(overdue_ ? QStringLiteral("#ff3008") : QStringLiteral("#353535")));
}

// The text is set at each call, but the header's style sheet is applied again only when overdue
// flips, as parsing a sheet costs more than changing a text. A busy card has no age label and is
// left alone.
void KdsTicketCard::setAge(const std::string& age, bool overdue) {
    if (!age_) return;
    age_->setText(q(age));
    if (overdue != overdue_) {
        overdue_ = overdue;
        paintHeader();
    }
}

QString KdsTicketCard::ageText() const { return age_ ? age_->text() : QString(); }

// Each stamp covers the whole card with centred text, so it has to follow the card's size; raise()
// keeps it above the widgets of the layout.
void KdsTicketCard::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    for (auto* s : stamps_) {
        s->setGeometry(rect());
        s->raise();
    }
}

}  // namespace vorn::ui
