/*
 * Shows the state's terminals and passes taps back to it. The page keeps no list of its own: each
 * changed signal runs rebuild(), which shows the spinner while the state loads and otherwise
 * builds a fresh column and swaps it into the scroll area. A resize that alters the column's width
 * takes the same path. Loading starts from the event loop, after the constructor has drawn the
 * first picture.
 */
#include "session/ui/TerminalPage.h"

#include <QCompleter>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "session/AppServices.h"
#include "base/ui/AppStyle.h"
#include "base/ui/DrawnIcons.h"
#include "base/ui/FitLabel.h"
#include "base/ui/TouchRows.h"
#include "base/ui/WrapButton.h"

namespace vorn::ui {

namespace {
constexpr int kTile = 150;
constexpr int kTileGap = 14;
}  // namespace

TerminalPage::TerminalPage(AppServices& app, Json args, QWidget* parent) : QWidget(parent), state_(app, this) {
    QVBoxLayout* lay = pageLayout(this);
    QHBoxLayout* bl = nullptr;
    QFrame* bar = topBar(bl);
    auto* heading = new FitLabel(QStringLiteral("Terminal"), FitLabel::Mode::Elide);
    heading->setObjectName(QStringLiteral("subtitle"));
    bl->addWidget(heading, 1);
    refresh_ = new QToolButton;
    refresh_->setObjectName(QStringLiteral("icon"));
    refresh_->setAccessibleName(QStringLiteral("refresh"));
    refresh_->setToolTip(QStringLiteral("Tap: reload the list. Hold: enter a name."));
    refresh_->setIcon(drawnIcon(Glyph::Refresh, QColor(0x42, 0x42, 0x42)));
    refresh_->setIconSize(QSize(30, 30));
    // A tap downloads the list again; a long press switches manual mode.
    connect(refresh_, &QToolButton::pressed, this, [this]() { pressed_.start(); });
    connect(refresh_, &QToolButton::released, this, [this]() {
        // The choice falls on release, so holding shows no effect until the finger lifts: 699 ms
        // reloads, 700 ms switches the mode. Without a recorded press it counts as a tap.
        if (pressed_.isValid() && pressed_.elapsed() >= 700) state_.toggleManualMode();
        else state_.loadData();
    });
    bl->addWidget(refresh_);
    lay->addWidget(bar);

    body_ = new QStackedWidget;
    // The order of adding matters: rebuild() picks the spinner as index 0 and the scroll area as
    // index 1.
    body_->addWidget(spinnerPage());
    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("pageScroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setFrameShape(QFrame::NoFrame);
    body_->addWidget(scroll_);
    lay->addWidget(body_, 1);

    connect(&state_, &TerminalRegistrationState::changed, this, &TerminalPage::rebuild);
    rebuild();
    // The zero timer lets the constructor finish before open() runs; with the page as its context,
    // the call is dropped if the page is destroyed first. The arguments are copied because the
    // parameter is gone by then.
    QTimer::singleShot(0, this, [this, args]() { state_.open(args); });
}

// A 1280 x 800 page gives 640, a 600 x 1024 page 480. The lower bound of 182, one tile plus 32, is
// applied last and so wins on a very narrow page.
int TerminalPage::columnWidth() const {
    // Half the screen in landscape, 80 % in portrait; never wider than the page less its margins.
    const int w = width() >= height() ? width() / 2 : width() * 8 / 10;
    return std::max(kTile + 32, std::min(w, width() - 32));
}

void TerminalPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // There is no column until the first load has ended. Comparing widths spares a rebuild when,
    // for example, only the height of a landscape page changes.
    if (column_ && column_->width() != columnWidth()) rebuild();
}

void TerminalPage::rebuild() {
    body_->setCurrentIndex(state_.isLoading() ? 0 : 1);
    // The old column stays in the scroll area behind the spinner, so column_ remains valid for
    // column() and resizeEvent() during a reload.
    if (state_.isLoading()) return;
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("scrollBody"));
    auto* hl = new QVBoxLayout(holder);
    hl->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    column_ = new QWidget;
    column_->setObjectName(QStringLiteral("terminalColumn"));
    const int colW = columnWidth();
    column_->setFixedWidth(colW);
    auto* cl = new QVBoxLayout(column_);
    cl->setContentsMargins(0, 0, 0, 16);
    cl->setSpacing(16);
    auto* title = new QLabel(QStringLiteral("Select Terminal"));
    title->setObjectName(QStringLiteral("title"));
    title->setAlignment(Qt::AlignCenter);
    cl->addSpacing(24);
    cl->addWidget(title);
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    cl->addWidget(line);
    // One snapshot serves the notices, the tiles and the Register button, so they agree with each
    // other within a rebuild.
    const auto offered = state_.offered();
    // Manual mode skips the notices, since a name can be typed even when no terminal is offered.
    if (!state_.manualMode() && offered.empty()) {
        if (const auto& why = state_.loadError()) {
            // Not an account without terminals: the list could not be fetched, and the page says why.
            auto* notice = new FitLabel(QStringLiteral("The terminals could not be loaded."));
            notice->setObjectName(QStringLiteral("notice"));
            notice->setAlignment(Qt::AlignCenter);
            cl->addWidget(notice);
            auto* more =
                new FitLabel(QString::fromStdString(*why) + QStringLiteral("\nTap the refresh icon at the top right to try again."));
            more->setObjectName(QStringLiteral("loadError"));
            more->setAlignment(Qt::AlignCenter);
            cl->addWidget(more);
        } else {
            auto* notice = new FitLabel(QStringLiteral("Apologies,\nNo Terminals are currently accessible.🚫  \n\n"));
            notice->setObjectName(QStringLiteral("notice"));
            notice->setAlignment(Qt::AlignCenter);
            cl->addWidget(notice);
            // The one argument fills both %1 places, link target and link text; escaping keeps
            // characters in the configured address from being read as markup.
            auto* more = new QLabel(QStringLiteral("For Reports, please log in to <a href=\"%1\">%1</a>"
                                                   "<br>Alternatively, feel free to reach out to the Vorn Support Wing.<br>Cheers! 🌟")
                                        .arg(QString::fromStdString(Config::adminSite()).toHtmlEscaped()));
            more->setAlignment(Qt::AlignCenter);
            more->setWordWrap(true);
            more->setOpenExternalLinks(true);
            more->setTextInteractionFlags(Qt::TextBrowserInteraction);
            cl->addWidget(more);
        }
    }
    auto* tiles = new QGridLayout;
    tiles->setSpacing(kTileGap);
    // The last tile in a row needs no gap after it, so one gap is added to the width before
    // dividing: 640 gives 654 / 164 = 3 tiles. The minimum of 1 also keeps the divisions below
    // from dividing by zero.
    const int perRow = std::max(1, (colW + kTileGap) / (kTile + kTileGap));
    int i = 0;
    for (const auto& t : offered) {
        const QString name = QString::fromStdString(t.name);
        auto* tile = new WrapButton(name);
        tile->setObjectName(t.name == state_.name ? QStringLiteral("tileSelected") : QStringLiteral("tile"));
        tile->setProperty("terminalName", name);
        tile->setToolTip(name);
        // The name is captured by value because the snapshot it comes from ends with this rebuild,
        // long before a click.
        connect(tile, &QPushButton::clicked, this, [this, n = t.name]() { state_.setName(n); });
        tiles->addWidget(tile, i / perRow, i % perRow);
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
        completer->setCaseSensitivity(Qt::CaseSensitive);
        makeRowsTouchSized(completer);
        field->setCompleter(completer);
        // The name is assigned directly, which announces no change; a rebuild on every keystroke
        // would replace the field being typed in.
        connect(field, &QLineEdit::textEdited, this, [this](const QString& t) { state_.name = t.toStdString(); });
        // Picking a suggestion sets the text from code, which does not emit textEdited, so the
        // choice has to be stored separately.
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
    hl->addWidget(column_, 0, Qt::AlignHCenter);
    // The previous column goes with its holder.
    if (QWidget* old = scroll_->takeWidget()) old->deleteLater();
    // setWidget() would delete a holder still installed at once. It was taken out and left to
    // deleteLater() because a rebuild may run inside a signal from one of its own buttons.
    scroll_->setWidget(holder);
}

}  // namespace vorn::ui
