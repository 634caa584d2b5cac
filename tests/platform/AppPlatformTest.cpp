#include <gtest/gtest.h>

#include "platform/AppPlatform.h"

using namespace vorn;

namespace {

// Feeds the application's states as the window system reports them.
class StatePlatform : public AppPlatform {
public:
    void feed(Qt::ApplicationState s) { applicationStateChanged(static_cast<int>(s)); }
};

TEST(AppPlatform, ResumedOnlyWhenComingBackToTheForeground) {
    StatePlatform p;
    int resumes = 0;
    QObject::connect(&p, &AppPlatform::resumed, [&] { ++resumes; });
    // The first report only says where the program stands.
    p.feed(Qt::ApplicationActive);
    EXPECT_EQ(resumes, 0);
    p.feed(Qt::ApplicationActive);
    EXPECT_EQ(resumes, 0);
    p.feed(Qt::ApplicationInactive);
    p.feed(Qt::ApplicationActive);
    EXPECT_EQ(resumes, 1);
    p.feed(Qt::ApplicationHidden);
    p.feed(Qt::ApplicationSuspended);
    p.feed(Qt::ApplicationActive);
    EXPECT_EQ(resumes, 2);
}

}  // namespace
