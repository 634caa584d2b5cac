/*
 * Shows the screens around an order: the start page with its slideshow, the pager entry, the
 * payment choice and the confirmation. The pager and payment pages answer by closing their route
 * on the Navigator with a value. LandingPage switches between an offline card and its content,
 * fetches pictures for its Carousel when it becomes the current route again, and leaves taps and
 * the order-type choice to LandingState. OrderPlacedPage takes its texts from OrderPlacedState,
 * which it gives a way back to the start page. Work that waits holds a weak pointer to the page,
 * since the page can be gone before it resumes.
 */
#include "kiosk/ui/KioskEntryPages.h"

#include <QCache>
#include <algorithm>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "base/BaseSettings.h"
#include "base/Config.h"
#include "base/Navigator.h"
#include "base/PhotoCache.h"
#include "base/Pref.h"
#include "base/ui/AssetImage.h"
#include "base/ui/BackKey.h"
#include "base/ui/OnScreenKeyboard.h"
#include "data/DataSettings.h"
#include "data/DatabaseController.h"
#include "kiosk/KioskCheckout.h"
#include "kiosk/KioskSettings.h"
#include "kiosk/KioskUiServices.h"
#include "kiosk/ui/KioskTiles.h"
#include "kiosk/ui/KioskUi.h"

namespace vorn::ui::kiosk {

namespace {

const char* kOfflineText =
    "Looks like Kisok is not getting internet connection, \n Please try restart the kisok or Check you internet Modem";
const char* kWaitingText =
    "Looks like Kisok is not getting internet connection \n, Please try restart the kisok or Check you internet Modem";

// Full-size pictures of the carousel, decoded once for the run.
QCache<QString, QImage>& decoded() {
    // Each picture is inserted at the default cost of 1, so the cache holds six and drops the
    // least recently used one for a seventh. It owns the images it holds.
    static QCache<QString, QImage> c(6);
    return c;
}

// A large touch tile with a picture above its caption.
TappableFrame* pictureTile(const QString& caption, Art art, QSize artSize, bool beside, QWidget* parent) {
    auto* f = new TappableFrame(parent);
    f->setObjectName(QStringLiteral("pictureTile"));
    f->setAttribute(Qt::WA_StyledBackground);
    f->setStyleSheet(QStringLiteral("#pictureTile{background:white;border:2px solid #FF8100;border-radius:14px;}"));
    f->setMinimumHeight(kMinTouch);
    // The cast gives both branches of the conditional one common pointer type.
    QBoxLayout* lay = beside ? static_cast<QBoxLayout*>(new QHBoxLayout(f)) : new QVBoxLayout(f);
    lay->setContentsMargins(10, 10, 10, 10);
    auto* pic = new QLabel(f);
    pic->setPixmap(kioskArt(art, artSize));
    pic->setAlignment(Qt::AlignCenter);
    lay->addWidget(pic, 1);
    auto* t = text(caption, 20, true, f);
    t->setAlignment(Qt::AlignCenter);
    t->setObjectName(QStringLiteral("tileCaption"));
    // Beside the picture, the caption gets two shares of the width to the picture's one; below it,
    // the caption keeps its own height and the picture takes the rest.
    lay->addWidget(t, beside ? 2 : 0);
    f->setProperty("caption", caption);
    return f;
}

}  // namespace

// The timer is only set up here; setImages() starts it. When the photo cache reports any picture,
// the carousel repaints, and picture() then finds what it could not find before.
Carousel::Carousel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("carousel"));
    timer_.setInterval(5000);
    connect(&timer_, &QTimer::timeout, this, &Carousel::next);
    connect(&PhotoCache::shared(), &PhotoCache::ready, this, [this](const QString&) { update(); });
}

// Starts over at the first picture. A single picture, or none, needs no timer.
void Carousel::setImages(std::vector<KioskImage> images) {
    images_ = std::move(images);
    current_ = 0;
    slide_ = 0;
    if (images_.size() > 1) timer_.start();
    else timer_.stop();
    update();
}

// Slides to the next picture by running slide_ from 0 to 1 in one second, well inside the timer's
// five. current_ moves on only when the animation finishes, together with slide_ going back to 0.
// The switch is not visible: at slide_ = 1 the next picture already stands at offset 0, where the
// current one is painted afterwards. With three pictures, index 2 is followed by 0.
void Carousel::next() {
    if (images_.size() < 2) return;
    if (anim_) anim_->stop();
    auto* a = new QVariantAnimation(this);
    a->setStartValue(0.0);
    a->setEndValue(1.0);
    a->setDuration(1000);
    a->setEasingCurve(QEasingCurve::InOutCubic);
    connect(a, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        slide_ = v.toDouble();
        update();
    });
    connect(a, &QVariantAnimation::finished, this, [this]() {
        current_ = (current_ + 1) % count();
        slide_ = 0;
        update();
    });
    anim_ = a;
    // The animation deletes itself when it stops, whether it ran to its end or was stopped by the
    // next call.
    a->start(QAbstractAnimation::DeleteWhenStopped);
}

// Finds a picture in up to three places: the decoded cache, the photo cache's thumbnail, then the
// original on disk. A null image means that the photo cache has nothing yet, and paintSlide()
// draws the background art instead.
QImage Carousel::picture(int index) {
    const QString url = qs(images_[index].path.value_or(""));
    // Returned as a copy, because the cache owns the image and a later insert may delete it.
    // QImage shares its pixels, so the copy is cheap.
    if (QImage* hit = decoded().object(url)) return *hit;
    PhotoCache& cache = PhotoCache::shared();
    const QImage thumb = cache.thumbnail(url);
    if (thumb.isNull()) return {};
    // The thumbnail is there, so is the original beside it: the slide shows the full picture.
    QImage full(cache.originalPath(url));
    // An original that cannot be decoded falls back to the thumbnail. That result is not stored,
    // so the next paint tries the original again.
    if (full.isNull()) return thumb;
    // The cache takes ownership of the new image and may evict it again, which is why the local
    // full is returned.
    decoded().insert(url, new QImage(full));
    return full;
}

// Paints one picture with its caption, moved sideways by dx. paintEvent() calls it twice during a
// slide, so everything drawn here has to be offset by dx.
void Carousel::paintSlide(QPainter& p, int index, qreal dx) {
    const QRectF box(QPointF(dx, 0), QSizeF(size()));
    const QImage img = picture(index);
    if (img.isNull()) {
        p.drawPixmap(box.toRect(), kioskArt(Art::Background, size()));
    } else {
        // The larger ratio makes the picture cover the whole area, and the overhang is cut equally
        // on both sides. A 1600 x 900 picture in an 800 x 600 carousel has ratios 0.5 and 0.667;
        // the latter shows 1200 x 900 of it and cuts 200 from the left and the right.
        const qreal scale = std::max(width() / qreal(img.width()), height() / qreal(img.height()));
        const QSizeF shown(width() / scale, height() / scale);
        p.drawImage(box, img,
                    QRectF((img.width() - shown.width()) / 2, (img.height() - shown.height()) / 2, shown.width(), shown.height()));
    }
    const KioskCaption cap = kioskCaption(images_[index]);
    if (cap.firstLine.empty() && !cap.secondLine) return;
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(std::max(18, height() / 16));
    p.setFont(f);
    p.setPen(Qt::white);
    const qreal x = dx + width() * 0.06;
    qreal y = height() * 0.42;
    if (!captions_) return;  // the order-type choice stands over the picture: no caption behind it
    {
        // White captions over a light picture need a dark ground of their own, as large as they are.
        QFont big = f;
        // The panel is measured with this size before the second line is drawn, so it has to match
        // the size set for that line further down. At a height of 600 the small font is 37 pixels
        // and the large one 75.
        big.setPixelSize(std::max(36, height() / 8));
        const QFontMetrics small(f), large(big);
        const QRect second =
            cap.secondLine ? large.boundingRect(QRect(0, 0, int(width() * 0.88), large.height() * 2), Qt::TextWordWrap, qs(*cap.secondLine))
                           : QRect();
        const qreal w = std::max<qreal>(small.horizontalAdvance(qs(cap.firstLine)), second.width());
        const qreal h = small.height() + second.height() + 20;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(20, 20, 24, 170));
        // y is the first line's baseline, so the panel starts one ascent and 10 pixels of padding
        // above it.
        p.drawRoundedRect(QRectF(x - 16, y - small.ascent() - 10, w + 32, h), 14, 14);
        // The panel was drawn without a pen; text needs one, so white is set again.
        p.setPen(Qt::white);
    }
    p.drawText(QPointF(x, y), qs(cap.firstLine));
    if (cap.secondLine) {
        f.setPixelSize(std::max(36, height() / 8));
        p.setFont(f);
        y += QFontMetrics(f).height();
        // Drawing into a rectangle starts from its top and not from a baseline, so the ascent is
        // taken off y to put the line where a baseline at y would.
        p.drawText(QRectF(x, y - QFontMetrics(f).ascent(), width() * 0.88, QFontMetrics(f).height() * 2), Qt::TextWordWrap,
                   qs(*cap.secondLine));
    }
}

void Carousel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // With no pictures nothing is painted, not even the dark edges, and the page's own background
    // shows.
    if (images_.empty()) return;
    // The two pictures stay edge to edge: at slide_ = 0.25 and a width of 800 the current one
    // starts at -200 and the next one at 600. At rest the next one is skipped, which spares
    // loading and drawing it out of sight.
    paintSlide(p, current_, -slide_ * width());
    if (slide_ > 0) paintSlide(p, (current_ + 1) % count(), (1 - slide_) * width());
    // The dark edges keep the logo and the captions readable over any picture.
    QLinearGradient top(0, 0, 0, height() * 0.25);
    top.setColorAt(0, QColor(0, 0, 0, 160));
    top.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(QRect(0, 0, width(), height() / 4), top);
    QLinearGradient bottom(0, height() * 0.75, 0, height());
    bottom.setColorAt(0, QColor(0, 0, 0, 0));
    bottom.setColorAt(1, QColor(0, 0, 0, 160));
    // The extra pixel makes up for integer division: at a height of 601 the band starts at 450 and
    // a quarter is 150, which would leave the last row uncovered.
    p.fillRect(QRect(0, height() * 3 / 4, width(), height() / 4 + 1), bottom);
}

// Builds both faces of the page, the offline card and the content, then wires up the sources of
// change: the state's repaint, the logo's hold timer, the online check and the navigator.
// refresh() and fetchImages() come last because they use the widgets made before.
LandingPage::LandingPage(KioskUiServices& s, const RouteEntry& e, QWidget* parent) : QWidget(parent), s_(s), routeId_(e.id) {
    setObjectName(QStringLiteral("kioskLanding"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(pageStyle() + QStringLiteral("#kioskLanding{background:#1D1D1F;}"));
    state_ = std::make_unique<LandingState>(s.landing());
    // The state belongs to this page, so the bare this is enough here.
    state_->repaint = [this]() { refresh(); };
    stack_ = new QStackedLayout(this);
    stack_->setStackingMode(QStackedLayout::StackOne);

    // The offline card: nothing but the notice while the cloud channel is down.
    offline_ = new QWidget(this);
    offline_->setObjectName(QStringLiteral("offline"));
    {
        auto* col = new QVBoxLayout(offline_);
        col->setAlignment(Qt::AlignCenter);
        auto* c = card(offline_);
        c->setMaximumWidth(600);
        auto* cc = new QVBoxLayout(c);
        cc->setContentsMargins(24, 24, 24, 24);
        auto* icon = new QLabel(c);
        icon->setPixmap(kioskArt(Art::NoInternet, QSize(120, 120)));
        icon->setAlignment(Qt::AlignCenter);
        cc->addWidget(icon);
        auto* t = text(QString::fromUtf8(kOfflineText), 20, true, c);
        t->setAlignment(Qt::AlignCenter);
        t->setObjectName(QStringLiteral("offlineText"));
        cc->addWidget(t);
        col->addWidget(c);
    }
    stack_->addWidget(offline_);

    content_ = new QWidget(this);
    auto* layers = new QStackedLayout(content_);
    // StackAll keeps both layers visible at once, unlike the outer stack, which shows either the
    // offline card or the content.
    layers->setStackingMode(QStackedLayout::StackAll);
    carousel_ = new Carousel(content_);
    // Over the carousel: the logo, the waiting text and the choice.
    auto* over = new QWidget(content_);
    over->setAttribute(Qt::WA_TranslucentBackground);
    auto* col = new QVBoxLayout(over);
    col->setContentsMargins(20, 16, 20, 20);
    auto* logo = new LogoLabel(Config::logo(), 160, qs(Config::name()), over);
    logo->setObjectName(QStringLiteral("landingLogo"));
    // The page watches the logo's mouse events itself; eventFilter() knows the logo by the object
    // name set above.
    logo->installEventFilter(this);
    col->addWidget(logo, 0, Qt::AlignLeft | Qt::AlignTop);
    waiting_ = text(QString::fromUtf8(kWaitingText), 20, true, over);
    waiting_->setObjectName(QStringLiteral("waitingText"));
    waiting_->setAlignment(Qt::AlignCenter);
    // On a panel of its own: white on the slideshow's light pictures (and over their captions) cannot be read.
    waiting_->setStyleSheet(QStringLiteral("color:white;background:rgba(20,20,24,200);border-radius:14px;padding:10px 18px;"));
    col->addStretch(1);
    col->addWidget(waiting_, 0, Qt::AlignHCenter);
    choice_ = new QWidget(over);
    choice_->setObjectName(QStringLiteral("choice"));
    choice_->setAttribute(Qt::WA_StyledBackground);
    choice_->setStyleSheet(QStringLiteral("#choice{background:rgba(20,20,24,215);border-radius:18px;}"));
    choice_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    {
        auto* cc = new QVBoxLayout(choice_);
        cc->setContentsMargins(24, 16, 24, 20);
        auto* h = text(QStringLiteral("HOW WOULD YOU LIKE YOUR ORDER ?"), 28, true, choice_);
        h->setAlignment(Qt::AlignCenter);
        h->setStyleSheet(QStringLiteral("color:white;"));
        cc->addWidget(h);
        auto* row = new QHBoxLayout;
        row->setSpacing(24);
        auto* eat = pictureTile(QStringLiteral("EAT IN"), Art::EatIn, QSize(140, 140), false, choice_);
        auto* take = pictureTile(QStringLiteral("TAKE OUT"), Art::TakeAway, QSize(140, 140), false, choice_);
        for (auto* t : {eat, take}) {
            t->setMinimumSize(200, 200);
            t->setMaximumSize(300, 300);
        }
        row->addStretch(1);
        row->addWidget(eat);
        row->addWidget(take);
        row->addStretch(1);
        cc->addLayout(row);
        connect(eat, &TappableFrame::tapped, this, [this]() { state_->eatIn(); });
        connect(take, &TappableFrame::tapped, this, [this]() { state_->takeOut(); });
    }
    col->addWidget(choice_, 0, Qt::AlignHCenter);
    col->addStretch(1);
    layers->addWidget(over);
    layers->addWidget(carousel_);
    // Both layers fill the same area, so the overlay has to lie above the carousel for its tiles
    // to be seen and tapped.
    over->raise();
    stack_->addWidget(content_);

    // The logo's hold: a full sync, after the staff PIN.
    logoHold_.setSingleShot(true);
    logoHold_.setInterval(800);
    // Fires after the logo has been held for 800 ms; an earlier release stops the timer. Without a
    // staff gate or a sync function nothing happens. The PIN step can outlast the page, so the
    // sync starts only if the gate allowed it and the page still exists.
    connect(&logoHold_, &QTimer::timeout, this, [this]() {
        std::weak_ptr<int> alive = alive_;
        KioskUiServices* s = &s_;
        [](KioskUiServices* s, std::weak_ptr<int> alive) -> QCoro::Task<void> {
            if (!s->staffGate || !s->fullSync) co_return;
            const bool allowed = co_await s->staffGate();
            if (!allowed || alive.expired()) co_return;
            co_await s->fullSync();
        }(s, alive);
    });
    // The online state is polled: once a second refresh() asks again and swaps the offline card
    // and the content when it has changed.
    onlineCheck_.setInterval(1000);
    connect(&onlineCheck_, &QTimer::timeout, this, &LandingPage::refresh);
    onlineCheck_.start();
    connect(&s.nav, &Navigator::changed, this, &LandingPage::navChanged);
    refresh();
    // If the navigator's signal arrives while this first fetch is under way, fetching_ keeps it
    // from starting a second one.
    fetchImages();
}

LandingPage::~LandingPage() = default;

// Reads the stack instead of a flag of its own, so the answer matches what refresh() last put on
// screen.
bool LandingPage::offline() const { return stack_->currentWidget() == offline_; }
// isHidden() reports the widget's own setting. isVisible() would also be false while a parent is
// hidden, such as when the offline card is up or the page has not been shown yet.
bool LandingPage::choiceShown() const { return !choice_->isHidden(); }

void LandingPage::navChanged() {
    const bool current = s_.nav.currentId() == routeId_;
    // Each return to this page is a new visit: the pictures are asked for again, once.
    if (current && !wasCurrent_) fetchImages();
    // Updated on every signal, also while another route is on top, so that only the change from
    // covered to current counts as a return and further signals on the same visit do not.
    wasCurrent_ = current;
}

// Asks for the carousel's pictures, one request at a time. refresh() runs right after fetching_ is
// set, so that the waiting text appears at once.
void LandingPage::fetchImages() {
    if (fetching_ || !s_.images) return;
    fetching_ = true;
    refresh();
    std::weak_ptr<int> alive = alive_;
    // The getter is passed by value so that the coroutine holds its own copy during the wait.
    // After it, nothing of self may be touched until alive has been tested.
    [](LandingPage* self, std::weak_ptr<int> alive,
       std::function<QCoro::Task<std::optional<std::vector<KioskImage>>>()> get) -> QCoro::Task<void> {
        std::optional<std::vector<KioskImage>> images = co_await get();
        if (alive.expired()) co_return;
        // Cleared before the refresh() below, which would otherwise show the waiting text again.
        self->fetching_ = false;
        // No value and an empty list are different results: without a value the waiting text stays
        // up, while an empty list takes it away. The carousel ends up empty in both cases.
        self->waiting_->setVisible(!images.has_value());
        self->carousel_->setImages(images ? std::move(*images) : std::vector<KioskImage>{});
        self->refresh();
    }(this, alive, s_.images);
}

// Brings the page in line with the online state, the order-type choice and a running fetch. It may
// run at any time and any number of times, since it sets everything from current values.
void LandingPage::refresh() {
    // Without an online function the kiosk counts as online.
    const bool online = !s_.online || s_.online();
    stack_->setCurrentWidget(online ? content_ : offline_);
    // The choice needs both the state's wish and the table setting; with the setting off it stays
    // hidden whatever the state says.
    choice_->setVisible(state_->showOptions() && s_.pref.get(key::ENABLE_TABLE));
    carousel_->setCaptionsShown(choice_->isHidden());
    // Only shows the text. Hiding it is left to the end of fetchImages(), which knows whether an
    // answer came.
    if (fetching_) waiting_->show();
}

bool LandingPage::eventFilter(QObject* o, QEvent* e) {
    if (o->objectName() == QLatin1String("landingLogo")) {
        if (e->type() == QEvent::MouseButtonPress) logoHold_.start();
        if (e->type() == QEvent::MouseButtonRelease) logoHold_.stop();
    }
    // The events are only observed: the base class's answer is returned, so the logo still
    // receives them.
    return QWidget::eventFilter(o, e);
}

// A release that no child widget has consumed counts as a tap on the page. While the offline card
// is up it is ignored, so no order can start from it.
void LandingPage::mouseReleaseEvent(QMouseEvent* e) {
    QWidget::mouseReleaseEvent(e);
    if (offline()) return;
    state_->tap();
}

PagerPage::PagerPage(KioskUiServices& s, const RouteEntry& e, QWidget* parent) : QWidget(parent), s_(s), routeId_(e.id), check_(s.pref) {
    setObjectName(QStringLiteral("kioskPager"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(pageStyle() + QStringLiteral("#kioskPager{background:#F4F1EC;}"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 16, 24, 16);
    auto* top = new QHBoxLayout;
    auto* close = button(QStringLiteral("✕"), Role::Secondary, this);
    close->setObjectName(QStringLiteral("pagerClose"));
    markBackKey(close);
    top->addStretch(1);
    top->addWidget(close);
    col->addLayout(top);
    auto* h = text(qs(check_.heading()), 30, true, this);
    h->setAlignment(Qt::AlignCenter);
    h->setObjectName(QStringLiteral("pagerHeading"));
    col->addWidget(h);
    // The field and "Continue" share a row, so the full keyboard below them fits an 800 x 600 screen.
    auto* entry = new QHBoxLayout;
    entry->setSpacing(12);
    field_ = new QLineEdit(this);
    field_->setPlaceholderText(QString::fromLatin1(PagerDialogState::kHint));
    field_->setAlignment(Qt::AlignCenter);
    field_->setMaximumWidth(420);
    field_->setObjectName(QStringLiteral("pagerField"));
    entry->addStretch(1);
    entry->addWidget(field_, 2);
    auto* go = button(QStringLiteral("Continue"), Role::Primary, this);
    go->setObjectName(QStringLiteral("pagerContinue"));
    // The page style's own minimum would win over a size set in code.
    go->setStyleSheet(QStringLiteral("QPushButton{min-width:300px;min-height:90px;}"));
    entry->addWidget(go);
    entry->addStretch(1);
    col->addLayout(entry);
    error_ = text(QString(), 16, true, this);
    error_->setStyleSheet(QStringLiteral("color:#C62828;"));
    error_->setAlignment(Qt::AlignCenter);
    error_->setObjectName(QStringLiteral("pagerError"));
    col->addWidget(error_);
    // A pager may carry letters: the full keyboard, the field's only input (no system keyboard opens).
    auto* keys = new OnScreenKeyboard(this, OnScreenKeyboard::Layout::Alphanumeric);
    keys->bind(field_);
    keys->setMaximumSize(760, 350);
    // The keyboard's close request presses the page's close button, so both ways out share one
    // handler.
    connect(keys, &OnScreenKeyboard::closeRequested, close, &QPushButton::click);
    col->addWidget(keys, 1, Qt::AlignHCenter);
    Navigator* nav = &s.nav;
    const int id = routeId_;
    // Closing without a value tells the opener that no pager was entered.
    connect(close, &QPushButton::clicked, this, [nav, id]() { nav->close(id); });
    connect(go, &QPushButton::clicked, this, [this, nav, id]() {
        // submit() either gives the text to hand back or nothing. In the second case the message
        // appears and the page stays open, so the route closes with a value only for input that
        // passed.
        std::optional<std::string> typed = check_.submit(field_->text().toStdString());
        if (!typed) {
            error_->setText(qs(check_.emptyMessage()));
            return;
        }
        nav->close(id, Json(*typed));
    });
}

// Shows a tile for each payment method that KioskCheckout offers under the current settings and
// closes the route with a number for the one tapped.
PaymentChoicePage::PaymentChoicePage(KioskUiServices& s, const RouteEntry& e, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("kioskPayment"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(pageStyle() + QStringLiteral("#kioskPayment{background:#F4F1EC;}"));
    auto* outer = new QHBoxLayout(this);
    auto* c = card(this);
    c->setObjectName(QStringLiteral("kioskCard"));
    outer->addStretch(15);
    outer->addWidget(c, 70);
    outer->addStretch(15);
    auto* col = new QVBoxLayout(c);
    col->setContentsMargins(20, 20, 20, 20);
    col->setSpacing(14);
    auto* h = text(QStringLiteral("Please Choose Your Payment Method."), 24, true, c);
    h->setAlignment(Qt::AlignCenter);
    col->addWidget(h);
    Navigator* nav = &s.nav;
    const int id = e.id;
    // Makes the click handler for one answer: 1 is EFTPOS, 2 the counter, 3 crypto and 0 Cancel.
    // The opener receives these bare numbers, so a change here has to be made there too. The
    // navigator and id are copied, as the handlers run long after this constructor.
    auto answer = [nav, id](int v) { return [nav, id, v]() { nav->close(id, Json(v)); }; };
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    const std::vector<KioskCheckout::Choice> offered = KioskCheckout::offered(s.pref);
    auto has = [&](KioskCheckout::Choice want) { return std::find(offered.begin(), offered.end(), want) != offered.end(); };
    if (has(KioskCheckout::Qr)) {
        auto* t = pictureTile(QStringLiteral("Pay with crypto"), Art::Crypto, QSize(90, 90), false, c);
        connect(t, &TappableFrame::tapped, this, answer(3));
        row->addWidget(t, 1);
    }
    if (has(KioskCheckout::Counter)) {
        auto* t = pictureTile(QStringLiteral("Pay at Counter"), Art::Counter, QSize(90, 90), false, c);
        connect(t, &TappableFrame::tapped, this, answer(2));
        row->addWidget(t, 1);
    }
    col->addLayout(row);
    if (has(KioskCheckout::Card)) {
        auto* t = pictureTile(QStringLiteral("Pay by EFTPOS"), Art::Eftpos, QSize(90, 90), true, c);
        connect(t, &TappableFrame::tapped, this, answer(1));
        col->addWidget(t);
    }
    col->addStretch(1);
    auto* cancel = button(QStringLiteral("Cancel"), Role::Secondary, c);
    cancel->setMinimumHeight(56);
    markBackKey(cancel);
    connect(cancel, &QPushButton::clicked, this, answer(0));
    col->addWidget(cancel);
}

// Builds the confirmation from the route's arguments and lets OrderPlacedState supply the texts.
OrderPlacedPage::OrderPlacedPage(KioskUiServices& s, const RouteEntry& e, QWidget* parent) : QWidget(parent), screens_(&s.screens) {
    setObjectName(QStringLiteral("kioskPlaced"));
    // Without a focus policy the page could not take keyboard focus, and keyPressEvent() would not
    // see Escape.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(pageStyle() + QStringLiteral("#kioskPlaced{background:white;}"));
    // A missing argument becomes an empty string instead of an error.
    const std::string number = e.args.value("orderNumber", std::string());
    const std::string ticketId = e.args.value("ticketId", std::string());
    TicketsObject ticket;
    // If no ticket has this id, the state gets a default ticket and the page is still shown.
    if (auto t = s.data.tickets().getTicketById(ticketId)) ticket = std::move(*t);
    Navigator* nav = &s.nav;
    KioskScreens* screens = &s.screens;
    const int id = e.id;
    // The callbacks hold the navigator, the screens and the route id instead of the page. The
    // first lets the state ask whether this route is still open.
    state_ =
        std::make_unique<OrderPlacedState>(OrderPlacedState::Services{s.pref, s.clock, s.timers, [nav, id]() { return nav->isOpen(id); },
                                                                      [screens]() { screens->backToLanding(); }, s.orderPlacedFor},
                                           number, ticket);
    state_->start();
    // The lines take the page's width, so a line breaks only where the page is too narrow for it; their
    // sizes are style rules, which the application's style would otherwise override.
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 16, 24, 16);
    col->setSpacing(8);
    col->addStretch(1);
    for (const std::string& l : {state_->lineOne(), state_->lineTwo(), state_->lineThree()}) {
        auto* t = text(qs(l), 28, true, this);
        t->setAlignment(Qt::AlignCenter);
        t->setStyleSheet(QStringLiteral("font-size:30px;font-weight:800;"));
        col->addWidget(t);
    }
    auto* pic = new QLabel(this);
    pic->setPixmap(kioskArt(Art::Confirmed, QSize(150, 150)));
    pic->setAlignment(Qt::AlignCenter);
    col->addWidget(pic);
    auto* n = text(QStringLiteral("Your Order Number is"), 20, false, this);
    n->setAlignment(Qt::AlignCenter);
    col->addWidget(n);
    auto* num = text(qs(state_->orderNumber()), 44, true, this);
    num->setObjectName(QStringLiteral("orderNumber"));
    num->setAlignment(Qt::AlignCenter);
    num->setStyleSheet(QStringLiteral("color:#FF8100;font-size:44px;font-weight:800;"));
    col->addWidget(num);
    // The ready line is optional; when it is empty no label is added, so no gap is left.
    if (const std::string ready = state_->readyLine(); !ready.empty()) {
        auto* r = text(qs(ready), 18, false, this);
        r->setAlignment(Qt::AlignCenter);
        col->addWidget(r);
    }
    col->addStretch(1);
}

void OrderPlacedPage::keyPressEvent(QKeyEvent* e) {
    // The keyboard's way back: the next order starts at once.
    if (e->key() == Qt::Key_Escape) {
        screens_->backToLanding();
        return;
    }
    QWidget::keyPressEvent(e);
}

}  // namespace vorn::ui::kiosk
