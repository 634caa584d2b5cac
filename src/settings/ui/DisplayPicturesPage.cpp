/*
 * Shows one display's pictures as tiles in a scrolling grid, with keys to add and delete them. The
 * keys do not touch the grid: they call upload() and remove() on the state object, whose changed
 * signal makes redraw() drop the old cells and build new ones from pictures(). A new tile starts
 * its own download and fills in when the reply ends. The constructor builds the grid and connects
 * the signal before it calls load(), since a change announced earlier would go unseen.
 */
#include "settings/ui/DisplayPicturesPage.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "base/BaseSettings.h"
#include "base/Pref.h"
#include "core/NetGuard.h"
#include "settings/ui/SettingsFrame.h"
#include "core/SharedNetwork.h"

namespace vorn::ui {

namespace {
// One picture tile: the picture once it has arrived (a grey box until then, or when it cannot be had).
QLabel* pictureTile(const QString& address) {
    auto* l = new QLabel;
    l->setObjectName(QStringLiteral("pictureTile"));
    l->setMinimumSize(120, 120);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("background: #616161; color: white; border-radius: 8px;"));
    l->setText(QStringLiteral("…"));
    l->setToolTip(address);
    const QUrl url(address);
    // An address that does not parse, has no host (a bare "a/b.png", for instance) or is refused
    // by the guard ends here, before a request is made.
    if (!url.isValid() || url.host().isEmpty() || !NetGuard::allow(url, QStringLiteral("picture"))) {
        l->setText(QStringLiteral("No picture"));
        return l;
    }
    QNetworkAccessManager* nam = &sharedNetworkClient("pictures");
    QNetworkRequest req(url);
    NetGuard::prepare(req, 15000);
    QNetworkReply* reply = nam->get(req);
    // A redraw can delete the label while its download is still running. The QPointer then turns
    // null, where a plain pointer would dangle.
    QPointer<QLabel> self(l);
    // The reply itself is the context object, not the label, so this runs and frees the reply even
    // when the tile has gone.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, self]() {
        reply->deleteLater();
        if (!self) return;
        QPixmap p;
        if (reply->error() == QNetworkReply::NoError && p.loadFromData(reply->readAll())) {
            // Scaled to fit the tile's size at this moment with its proportions kept: in a 120 by
            // 120 tile a 400 by 200 picture becomes 120 by 60.
            self->setPixmap(p.scaled(self->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        } else {
            self->setText(QStringLiteral("No picture"));
        }
    });
    return l;
}
}  // namespace

DisplayPicturesPage::DisplayPicturesPage(SettingsServices services, const RouteEntry& entry, QWidget* parent)
    : QWidget(parent),
      s_(services),
      state_(std::make_unique<DisplayPicturesState>(services, entry.args.is_object() ? entry.args.value("displayId", std::string()) : "")) {
    const bool dark = s_.pref.get(key::DARK_THEME);
    Navigator& nav = s_.nav;
    // Copied out because the back key's callback runs long after the constructor, when the entry
    // reference may no longer be valid.
    const int id = entry.id;
    QHBoxLayout* bar = nullptr;
    QVBoxLayout* col = settingsFrame(
        this, QStringLiteral("Upload Images"), dark, [&nav, id]() { nav.close(id); }, &bar);
    add_ = new QPushButton(QStringLiteral("+"));
    add_->setObjectName(QStringLiteral("addPicture"));
    add_->setAccessibleName(QStringLiteral("Add a picture"));
    add_->setFixedSize(64, 56);
    add_->setStyleSheet(QStringLiteral("font-size: 30px; font-weight: 700; color: black; background: #febf01; border-radius: 28px;"));
    bar->addWidget(add_);
    auto* body = new QWidget;
    grid_ = new QGridLayout(body);
    grid_->setContentsMargins(8, 8, 8, 8);
    grid_->setSpacing(16);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(body);
    col->addWidget(scroll, 1);
    connect(add_, &QPushButton::clicked, this, [this]() { pick(); });
    connect(state_.get(), &DisplayPicturesState::changed, this, [this]() { redraw(); });
    state_->load();
}

// Counts by object name through all descendants. Tiles reading "No picture" count too, and so do
// cells from an earlier redraw until the event loop has deleted them.
int DisplayPicturesPage::tileCount() const { return static_cast<int>(findChildren<QLabel*>(QStringLiteral("pictureTile")).size()); }

void DisplayPicturesPage::redraw() {
    // takeAt() hands over the layout item but not its widget, so the two are freed separately. The
    // widget goes through deleteLater() because a redraw may be running inside the click of a
    // delete key in that very cell.
    while (QLayoutItem* it = grid_->takeAt(0)) {
        if (it->widget()) it->widget()->deleteLater();
        delete it;
    }
    const auto& pics = state_->pictures();
    for (size_t i = 0; i < pics.size(); ++i) {
        auto* cell = new QWidget;
        auto* stack = new QGridLayout(cell);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->addWidget(pictureTile(pics[i]), 0, 0);
        auto* del = new QPushButton(QStringLiteral("✕"));
        del->setObjectName(QStringLiteral("deletePicture"));
        del->setAccessibleName(QStringLiteral("Delete this picture"));
        del->setFixedSize(48, 48);
        del->setStyleSheet(QStringLiteral(
            "background: #e53935; color: white; border-radius: 24px; font-size: 20px; padding: 0; min-height: 48px; max-height: 48px;"));
        // Same grid cell as the tile and added after it, so the key lies on top of the picture's
        // corner.
        stack->addWidget(del, 0, 0, Qt::AlignTop | Qt::AlignLeft);
        DisplayPicturesState* st = state_.get();
        // The index is good only for the list this redraw showed; the next redraw builds new keys
        // with new indexes.
        connect(del, &QPushButton::clicked, this, [st, i]() { st->remove(i); });
        // Four to a row: index 5 goes to row 1, column 1.
        grid_->addWidget(cell, static_cast<int>(i) / 4, static_cast<int>(i) % 4);
    }
    if (pics.empty()) {
        auto* none = new QLabel(QStringLiteral("No pictures yet. Tap + to upload one for this display."));
        none->setWordWrap(true);
        none->setAlignment(Qt::AlignCenter);
        grid_->addWidget(none, 0, 0, 1, 4);
    }
}

void DisplayPicturesPage::pick() {
    // Not modal in a nested loop: the dialog answers through its signal.
    auto* d = new QFileDialog(this, QStringLiteral("Choose a picture"));
    // The dialog frees itself once closed, whether a file was chosen or not. Cancelling sends no
    // fileSelected, so nothing is uploaded.
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setFileMode(QFileDialog::ExistingFile);
    d->setNameFilter(QStringLiteral("Pictures (*.png *.jpg *.jpeg *.gif *.bmp *.webp)"));
    DisplayPicturesState* st = state_.get();
    connect(d, &QFileDialog::fileSelected, this, [st](const QString& path) { st->upload(path); });
    d->open();
}

}  // namespace vorn::ui
