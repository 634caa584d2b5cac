#include "base/Pref.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/Clock.h"
#include "core/Log.h"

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

}  // namespace

Result<std::unique_ptr<Pref>> Pref::open(const QString& path) {
    std::unique_ptr<Pref> p(new Pref());
    p->path_ = path;
    QFileInfo fi(path);
    if (!QDir().mkpath(fi.absolutePath())) return fail("cannot create folder for " + path.toStdString());
    QFile f(path);
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly)) return fail("cannot read " + path.toStdString());
        QByteArray text = f.readAll();
        f.close();
        Json j = Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
        if (j.is_object()) {
            p->data_ = std::move(j);
        } else {
            QString aside = path + QStringLiteral(".damaged");
            QFile::remove(aside);
            QFile::rename(path, aside);
            Log::error(QStringLiteral("pref"), QStringLiteral("settings file unreadable; kept as %1").arg(aside));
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
    if (it == data_.end() || !it->is_object()) return std::nullopt;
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
    Json entry;
    if (auto* s = std::get_if<std::string>(&v)) entry = {{"t", "s"}, {"v", *s}};
    else if (auto* b = std::get_if<bool>(&v)) entry = {{"t", "b"}, {"v", *b}};
    else entry = {{"t", "n"}, {"v", std::get<double>(v)}};
    Json before = data_;
    data_[key] = std::move(entry);
    Status st = save();
    if (!st) data_ = std::move(before);  // what is in memory stays what is on disk
    return st;
}

Status Pref::setPref(const std::string& key, const std::string& value) {
    if (key == "STAFF_ID" && staffIdListener_) staffIdListener_(parseInteger(value).value_or(0));
    return store(key, value);
}

Result<int64_t> Pref::getBatchId(const Clock& clock) {
    const std::string key = clock.now().toString(QStringLiteral("dd-MM-yyyy")).toStdString();
    int64_t current = 0;
    if (auto r = raw(key)) {
        if (auto* s = std::get_if<std::string>(&*r)) current = parseInteger(*s).value_or(0);
        else if (auto* d = std::get_if<double>(&*r)) current = static_cast<int64_t>(*d);
    }
    const int64_t next = current + 1;
    Status st = setNumber(key, static_cast<double>(next));
    if (!st) return st.error();
    return next;
}
Status Pref::setPrefBool(const std::string& key, bool value) { return store(key, value); }
Status Pref::setNumber(const std::string& key, double value) { return store(key, value); }

Status Pref::remove(const std::string& key) {
    if (!data_.contains(key)) return {};
    Json before = data_;
    data_.erase(key);
    Status st = save();
    if (!st) data_ = std::move(before);
    return st;
}

Status Pref::clear() {
    Json before = data_;
    data_ = Json::object();
    Status st = save();
    if (!st) data_ = std::move(before);
    return st;
}

Status Pref::save() const {
    if (path_.isEmpty()) return {};
    const QByteArray target = QFile::encodeName(path_);
    const QByteArray tmp = target + ".tmp";
    int fd = ::open(tmp.constData(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) return fail("cannot write settings", Error::Code::Failed);
    const std::string text = data_.dump(1);
    bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(tmp.constData(), target.constData()) != 0) {
        ::unlink(tmp.constData());
        Log::error(QStringLiteral("pref"), QStringLiteral("cannot save settings to %1").arg(path_));
        return fail("cannot save settings", Error::Code::Full);
    }
    // The rename itself must reach the disk too.
    QByteArray dir = QFile::encodeName(QFileInfo(path_).absolutePath());
    int dfd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return {};
}

int64_t getCurrentTerminal(const Pref& pref) { return parseInteger(pref.getPrefDef("TERMINAL_ID", "0")).value_or(1); }

rec::DecodeContext decodeContextOf(const Pref& pref, const Clock& clock) {
    return rec::DecodeContext{getCurrentTerminal(pref), &clock};
}

}  // namespace vorn
