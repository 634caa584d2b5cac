/*
 * Opens a store in a temporary directory and registers the product collection in it.
 */
#include <gtest/gtest.h>
#include "store/Store.h"
#include "catalogue/ProductObject.h"
#include "support/TestSupport.h"
TEST(Smoke, Opens) {
  QTemporaryDir d;
  auto s = vorn::store::Store::open(d.path());
  ASSERT_TRUE(s.ok());
  ASSERT_TRUE((*s)->registerCollection<vorn::ProductObject>().ok());
}
