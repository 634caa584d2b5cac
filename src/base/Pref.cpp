#include "base/Pref.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <QTimer>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/Clock.h"
#include "core/Completion.h"
#include "core/Log.h"
#include "record/JsonParse.h"

namespace vorn {

namespace {

std::unique_ptr<Pref>& slot() {
    static std::unique_ptr<Pref> p = Pref::inMemory();
    return p;
}

bool writeAll(int fd, const std::string& s) {
    size_t off = 0;
    while (off < s.size()) {
        ssize_t n = ::write(fd, s.data() + off, s.size() - off);
        if (n < 0) return false;
        off += static_cast<size_t>(n);
    }
    return true;
}

// Atomically replaces `path` with `text`: a temporary file, fsync, rename, fsync of the folder.
bool writeFileAtomically(const QString& path, const std::string& text, const QByteArray& tmpSuffix) {
    const QByteArray target = QFile::encodeName(path);
    const QByteArray tmp = target + tmpSuffix;
    int fd = ::open(tmp.constData(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(tmp.constData(), target.constData()) != 0) {
        ::unlink(tmp.constData());
        return false;
    }
    QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
    int dfd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool validUtf8(const std::string& s) {
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > n) return false;
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        for (size_t k = 1; k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        const uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

std::optional<Json> readSettingsFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray text = f.readAll();
    Json j = rec::parseJsonText(std::string_view(text.constData(), static_cast<size_t>(text.size())));
    if (!j.is_object()) return std::nullopt;
    return j;
}

QString lastGoodCopy(const QString& path) { return path + QStringLiteral(".last-good"); }

}  // namespace

// Everything the background save shares with the store. Generations count changes: `wanted` is the newest
// state in memory, `onDisk` the newest one written. One background save runs at a time; writes that arrive
// meanwhile are gathered into the next one.
struct Pref::Disk {
    QString path;
    Pref* owner = nullptr;  // UI thread only; null once the store is gone
    std::mutex fileLock;    // one writer of the files at a time, the pool's or a blocking one
    uint64_t written = 0;   // under fileLock: the newest generation on disk (an older one never overwrites it)
    uint64_t wanted = 0;    // the rest: UI thread only
    uint64_t onDisk = 0;
    bool running = false;
    bool scheduled = false;
    std::vector<std::pair<uint64_t, Completion<Status>>> waiters;

    // Writes one state; answers whether it (or a newer one) is on disk. Any thread.
    bool write(uint64_t gen, const std::string& text) {
        std::lock_guard<std::mutex> lock(fileLock);
        if (gen <= written) return true;
        if (!writeFileAtomically(path, text, ".tmp")) return false;
        writeFileAtomically(lastGoodCopy(path), text, ".tmp");  // a failure here leaves the older copy
        written = gen;
        return true;
    }
    // A save of `gen` ended: tells the waiters it covers.
    void ended(uint64_t gen, bool ok) {
        if (ok) onDisk = std::max(onDisk, gen);
        else Log::error(QStringLiteral("pref"), QStringLiteral("cannot save settings to %1").arg(path));
        std::vector<std::pair<uint64_t, Completion<Status>>> still;
        for (auto& [want, done] : waiters) {
            if (onDisk >= want) done.complete(Status{});
            else if (!ok && gen >= want) done.complete(fail("cannot save settings", Error::Code::Full));
            else still.emplace_back(want, std::move(done));
        }
        waiters.swap(still);
    }
    void schedule(const std::shared_ptr<Disk>& self) {
        if (scheduled || running || !QCoreApplication::instance()) return;
        scheduled = true;
        std::weak_ptr<Disk> weak = self;
        QTimer::singleShot(0, QCoreApplication::instance(), [weak]() {
            auto disk = weak.lock();
            if (!disk) return;
            disk->scheduled = false;
            if (!disk->owner || disk->running || disk->wanted <= disk->onDisk) return;
            disk->running = true;
            const uint64_t gen = disk->wanted;
            std::string text = disk->owner->data_.dump(1);
            QThreadPool::globalInstance()->start([disk, gen, text = std::move(text)]() {
                const bool ok = disk->write(gen, text);
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [disk, gen, ok]() {
                        disk->running = false;
                        disk->ended(gen, ok);
                        // Writes that came in meanwhile get their save; after a failure only a waiter for
                        // a newer state asks for one more try.
                        if (disk->wanted > disk->onDisk && (ok || !disk->waiters.empty())) disk->schedule(disk);
                    },
                    Qt::QueuedConnection);
            });
        });
    }
};

Pref::Pref() : disk_(std::make_shared<Disk>()) { disk_->owner = this; }

Pref::~Pref() {
    if (!path_.isEmpty() && disk_->wanted > disk_->onDisk) persistNow();
    disk_->owner = nullptr;
}

void Pref::changed() {
    if (path_.isEmpty()) return;
    ++disk_->wanted;
    if (!QCoreApplication::instance()) {
        persistNow();  // no event loop to save later from
        return;
    }
    disk_->schedule(disk_);
}

QCoro::Task<Status> Pref::persist() {
    if (path_.isEmpty()) co_return Status{};
    std::shared_ptr<Disk> disk = disk_;
    if (disk->wanted <= disk->onDisk) co_return Status{};
    if (!QCoreApplication::instance()) co_return persistNow();
    Completion<Status> done;
    disk->waiters.emplace_back(disk->wanted, done);
    disk->schedule(disk);  // after a failed save nothing else would
    auto wait = done.wait();
    Status st = co_await wait;
    co_return st;
}

Status Pref::persistNow() {
    if (path_.isEmpty()) return {};
    const uint64_t gen = disk_->wanted;
    if (gen <= disk_->onDisk) return {};
    const bool ok = disk_->write(gen, data_.dump(1));
    disk_->ended(gen, ok);
    if (!ok) return fail("cannot save settings", Error::Code::Full);
    return {};
}

Result<std::unique_ptr<Pref>> Pref::open(const QString& path) {
    std::unique_ptr<Pref> p(new Pref());
    p->path_ = path;
    p->disk_->path = path;
    QFileInfo fi(path);
    if (!QDir().mkpath(fi.absolutePath())) return fail("cannot create folder for " + path.toStdString());
    QFile f(path);
    if (f.exists() || QFile::exists(lastGoodCopy(path))) {
        if (auto j = readSettingsFile(path)) {
            p->data_ = std::move(*j);
        } else {
            if (f.exists()) {
                QString aside = path + QStringLiteral(".damaged");
                QFile::remove(aside);
                QFile::rename(path, aside);
                Log::error(QStringLiteral("pref"), QStringLiteral("settings file unreadable; kept as %1").arg(aside));
            }
            if (auto good = readSettingsFile(lastGoodCopy(path))) {
                p->data_ = std::move(*good);
                Log::warning(QStringLiteral("pref"), QStringLiteral("settings restored from the last good copy"));
                p->changed();
            }
        }
        ::chmod(QFile::encodeName(path).constData(), 0600);
    }
    return p;
}

std::unique_ptr<Pref> Pref::inMemory() { return std::unique_ptr<Pref>(new Pref()); }

Pref& Pref::instance() { return *slot(); }
void Pref::install(std::unique_ptr<Pref> p) { slot() = p ? std::move(p) : inMemory(); }

std::optional<Pref::Stored> Pref::raw(const std::string& key) const {
    auto it = data_.find(key);
    if (it == data_.end()) return std::nullopt;
    // A plain value is what a hand-written settings file holds ({"SELECTED_FLAVOR": "KIOSK"}): it reads as
    // its own kind, so a setting of that kind takes it and one of another kind keeps its default. Every
    // write stores the typed entry.
    if (it->is_string()) return Stored{it->get<std::string>()};
    if (it->is_boolean()) return Stored{it->get<bool>()};
    if (it->is_number()) return Stored{it->get<double>()};
    if (!it->is_object()) return std::nullopt;
    const Json& t = (*it)["t"];
    const Json& v = (*it)["v"];
    if (t == "s" && v.is_string()) return Stored{v.get<std::string>()};
    if (t == "b" && v.is_boolean()) return Stored{v.get<bool>()};
    if (t == "n" && v.is_number()) return Stored{v.get<double>()};
    return std::nullopt;
}

std::optional<std::string> Pref::getPref(const std::string& key) const {
    auto r = raw(key);
    if (!r) return std::nullopt;
    if (auto* s = std::get_if<std::string>(&*r)) return *s;
    return std::nullopt;
}

std::string Pref::getPrefDef(const std::string& key, const std::string& def) const {
    auto s = getPref(key);
    return s ? *s : def;
}

bool Pref::getPrefBool(const std::string& key, bool def) const {
    auto r = raw(key);
    if (!r) return def;
    if (auto* b = std::get_if<bool>(&*r)) return *b;
    if (auto* s = std::get_if<std::string>(&*r)) return QString::fromStdString(*s).toLower() == QLatin1String("true");
    return def;
}

bool Pref::getPrefBoolDef(const std::string& key, bool def) const {
    auto r = raw(key);
    if (r)
        if (auto* b = std::get_if<bool>(&*r)) return *b;
    return def;
}

double Pref::getNumber(const std::string& key, double def) const {
    auto r = raw(key);
    if (r)
        if (auto* d = std::get_if<double>(&*r)) return *d;
    return def;
}

bool Pref::contains(const std::string& key) const { return raw(key).has_value(); }

std::vector<std::string> Pref::keys() const {
    std::vector<std::string> out;
    for (auto it = data_.begin(); it != data_.end(); ++it) out.push_back(it.key());
    return out;
}

Status Pref::store(const std::string& key, Stored v) {
    // Refused at the write, so a value that the file cannot hold never reaches it (it would stop every
    // later save, or come back as something else after a restart).
    if (!validUtf8(key)) return fail("settings key is not valid UTF-8", Error::Code::Invalid);
    Json entry;
    if (auto* s = std::get_if<std::string>(&v)) {
        if (!validUtf8(*s)) return fail("settings value of " + key + " is not valid UTF-8", Error::Code::Invalid);
        entry = {{"t", "s"}, {"v", *s}};
    } else if (auto* b = std::get_if<bool>(&v)) {
        entry = {{"t", "b"}, {"v", *b}};
    } else {
        const double d = std::get<double>(v);
        if (!std::isfinite(d)) return fail("settings value of " + key + " is not a finite number", Error::Code::Invalid);
        entry = {{"t", "n"}, {"v", d}};
    }
    data_[key] = std::move(entry);
    changed();
    return {};
}

Status Pref::setPref(const std::string& key, const std::string& value) {
    if (key == "STAFF_ID" && staffIdListener_) staffIdListener_(parseInteger(value).value_or(0));
    return store(key, value);
}

Result<int64_t> Pref::getBatchId(const Clock& clock) {
    const std::string key = clock.now().toString(QStringLiteral("dd-MM-yyyy")).toStdString();
    int64_t current = 0;
    const std::optional<Stored> before = raw(key);
    if (before) {
        if (auto* s = std::get_if<std::string>(&*before)) current = parseInteger(*s).value_or(0);
        else if (auto* d = std::get_if<double>(&*before)) current = static_cast<int64_t>(*d);
    }
    const int64_t next = current + 1;
    Status st = setNumber(key, static_cast<double>(next));
    if (st) st = persistNow();
    if (!st) {
        if (before) store(key, *before);
        else data_.erase(key);
        return st.error();
    }
    return next;
}
Status Pref::setPrefBool(const std::string& key, bool value) { return store(key, value); }
Status Pref::setNumber(const std::string& key, double value) { return store(key, value); }

Status Pref::remove(const std::string& key) {
    if (!data_.contains(key)) return {};
    data_.erase(key);
    changed();
    return {};
}

Status Pref::clear() {
    data_ = Json::object();
    changed();
    return {};
}

int64_t getCurrentTerminal(const Pref& pref) { return parseInteger(pref.getPrefDef("TERMINAL_ID", "0")).value_or(1); }

rec::DecodeContext decodeContextOf(const Pref& pref, const Clock& clock) { return rec::DecodeContext{getCurrentTerminal(pref), &clock}; }

}  // namespace vorn
