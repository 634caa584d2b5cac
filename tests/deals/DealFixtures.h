#pragma once
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include "deals/DealQueries.h"
#include "store/Store.h"
#include "support/TestSupport.h"

namespace vorn::test {

// The demo fixture list served at /api/<path>.
inline Json simFixture(const QString& path) {
    QFile f(QDir(QStringLiteral(VORN_SIM_FIXTURES)).filePath(QStringLiteral("downloads/%1.json").arg(path)));
    if (!f.open(QIODevice::ReadOnly)) return Json::array();
    QByteArray text = f.readAll();
    return Json::parse(text.constData(), text.constData() + text.size());
}

// A download reply around the records.
inline std::string reply(const Json& records, const Json& lastUpdated = "5") {
    Json j = {{"status", true}, {"data", records}, {"lastUpdatedTime", lastUpdated}};
    return j.dump();
}

// The records of a decoded root, whether its data may be missing or not.
template <class R, rec::EnvelopeRules Rules>
std::vector<R> recordsOf(const rec::Envelope<std::vector<R>, Rules>& root) {
    return root.data;
}
template <class R, rec::EnvelopeRules Rules>
std::vector<R> recordsOf(const rec::Envelope<std::optional<std::vector<R>>, Rules>& root) {
    return root.data.value_or(std::vector<R>{});
}

// A fresh database with every deal collection.
class DealStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        auto opened = store::Store::open(dir.path());
        ASSERT_TRUE(opened) << opened.error().message;
        db = std::move(*opened);
        ASSERT_TRUE(deals::registerDealCollections(*db));
    }
    template <class R>
    void putAll(std::vector<R> rs) {
        ASSERT_TRUE(db->putAll(rs));
    }
    template <class R>
    std::vector<R> all() {
        return db->query<R>().findAll();
    }
    QTemporaryDir dir;
    std::unique_ptr<store::Store> db;
};

}  // namespace vorn::test
