/*
 * Lets the user pick or type a terminal name and register it. The constructor builds the fixed
 * frame, a top bar over a stack of spinner and list, while the list's content is thrown away and
 * built anew on every changed signal from state_. Input goes the other way: tiles, name field and
 * buttons write to or call state_, which holds the name and the mode between rebuilds.
 */
#include "app/ui/TerminalPage.h"

#include <QCompleter>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringListModel>
#include <QTimer>
#include <QVBoxLayout>

#include "app/AppServices.h"
#include "app/ui/AppStyle.h"

namespace vorn::ui {

TerminalPage::TerminalPage(AppServices& app, Json args, QWidget* parent) : QWidget(parent), state_(app, this) {
    QVBoxLayout* lay = pageLayout(this);
    QHBoxLayout* bl = nullptr;
    QFrame* bar = topBar(bl);
    auto* heading = new QLabel(QStringLiteral("Terminal"));
    heading->setObjectName(QStringLiteral("subtitle"));
    bl->addWidget(heading);
    bl->addStretch();
    auto* refresh = new QPushButton(QStringLiteral("Refresh"));
    refresh->setObjectName(QStringLiteral("refresh"));
    refresh->setToolTip(QStringLiteral("Tap: reload the list. Hold: enter a name."));
    // A tap downloads the list again; a long press switches manual mode.
    connect(refresh, &QPushButton::pressed, this, [this]() { pressed_.start(); });
    connect(refresh, &QPushButton::released, this, [this]() {
        // The hold is judged on release, so nothing happens while the button is down: 650 ms
        // reloads the list, 700 ms or more switches the mode.
        if (pressed_.isValid() && pressed_.elapsed() >= 700) state_.toggleManualMode();
        else state_.loadData();
    });
    bl->addWidget(refresh);
    lay->addWidget(bar);

    // The order of adding matters: rebuild() picks the spinner as index 0 and the list as index 1.
    body_ = new QStackedWidget;
    body_->addWidget(spinnerPage());
    list_ = new QWidget;
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    body_->addWidget(list_);
    lay->addWidget(body_, 1);

    connect(&state_, &TerminalRegistrationState::changed, this, &TerminalPage::rebuild);
    rebuild();
    // Opening waits for the event loop, so it runs after the constructor has returned. With the
    // page as context, the call is dropped if the page is destroyed first.
    QTimer::singleShot(0, this, [this, args]() { state_.open(args); });
}

void TerminalPage::rebuild() {
    body_->setCurrentIndex(state_.isLoading() ? 0 : 1);
    // The old list stays in place, hidden behind the spinner, until a rebuild after loading
    // replaces it.
    if (state_.isLoading()) return;
    QLayoutItem* item;
    while ((item = listLayout_->takeAt(0))) {
        // A rebuild may be reached from the click of a button in this very column, so the widgets
        // are deleted later. The layout item is ours once taken and can go at once.
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    auto* column = new QWidget;
    // Half the page but at least 600 pixels: a 1000-pixel page gives 600, a 1600-pixel page 800.
    // It is worked out only here, so a resize takes effect at the next rebuild.
    column->setMaximumWidth(std::max(600, width() / 2));
    auto* cl = new QVBoxLayout(column);
    cl->setSpacing(16);
    auto* title = new QLabel(QStringLiteral("Select Terminal"));
    title->setObjectName(QStringLiteral("title"));
    title->setAlignment(Qt::AlignCenter);
    cl->addSpacing(30);
    cl->addWidget(title);
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    cl->addWidget(line);
    const auto offered = state_.offered();
    if (!state_.manualMode() && offered.empty()) {
        auto* notice = new QLabel(QStringLiteral("Apologies,\nNo Terminals are currently accessible.🚫  \n\n"));
        notice->setObjectName(QStringLiteral("notice"));
        notice->setAlignment(Qt::AlignCenter);
        notice->setWordWrap(true);
        cl->addWidget(notice);
        auto* more = new QLabel(QStringLiteral("For Reports, please log in to the back office.\nAlternatively, feel free to reach out to the Vorn Support Wing.\nCheers! 🌟"));
        more->setAlignment(Qt::AlignCenter);
        more->setWordWrap(true);
        cl->addWidget(more);
    }
    auto* tiles = new QGridLayout;
    tiles->setSpacing(14);
    int i = 0;
    for (const auto& t : offered) {
        const QString name = QString::fromStdString(t.name);
        auto* tile = new QPushButton(name);
        tile->setObjectName(t.name == state_.name ? QStringLiteral("tileSelected") : QStringLiteral("tile"));
        tile->setProperty("terminalName", name);
        // The name is captured by copy because the offered list is local to this call.
        connect(tile, &QPushButton::clicked, this, [this, n = t.name]() { state_.setName(n); });
        // Three tiles to a row: the fifth, with i = 4, lands in row 1, column 1.
        tiles->addWidget(tile, i / 3, i % 3);
        ++i;
    }
    cl->addLayout(tiles);
    if (state_.manualMode()) {
        auto* field = new QLineEdit(QString::fromStdString(state_.name));
        field->setObjectName(QStringLiteral("terminalName"));
        field->setPlaceholderText(QStringLiteral("Enter Name"));
        QStringList names;
        if (state_.terminalList())
            for (const auto& t : state_.terminalList()->data) names << QString::fromStdString(t.name);
        auto* completer = new QCompleter(names, field);
        completer->setFilterMode(Qt::MatchContains);
        // Matches anywhere in the name but minds case: "bar" finds "Main bar", not "Main Bar".
        completer->setCaseSensitivity(Qt::CaseSensitive);
        field->setCompleter(completer);
        // Typing sets the name directly and does not itself start a rebuild, which would replace
        // the field in use.
        connect(field, &QLineEdit::textEdited, this, [this](const QString& t) { state_.name = t.toStdString(); });
        // A name picked from the completer is set by the program and raises no textEdited, so it
        // has to be stored here.
        connect(completer, qOverload<const QString&>(&QCompleter::activated), this,
                [this](const QString& t) { state_.name = t.toStdString(); });
        cl->addWidget(field);
    }
    if (state_.manualMode() || !offered.empty()) {
        auto* reg = new QPushButton(QStringLiteral("Register"));
        reg->setObjectName(QStringLiteral("primary"));
        reg->setAccessibleName(QStringLiteral("register"));
        reg->setEnabled(!state_.registering());
        connect(reg, &QPushButton::clicked, this, [this]() { state_.pressRegister(); });
        cl->addWidget(reg);
    }
    listLayout_->addWidget(column, 0, Qt::AlignHCenter);
}

}  // namespace vorn::ui
