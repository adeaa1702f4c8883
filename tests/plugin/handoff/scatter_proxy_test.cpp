// The proxy records are shared with other deliverables: their layout is checked at compile
// time in the header; this test keeps the header compiled into the test build.
#include "proxy/scatter_proxy.h"

#include <gtest/gtest.h>

#include <type_traits>

TEST(ScatterProxyRecords, ArePlainData) {
  EXPECT_TRUE(std::is_trivially_copyable_v<ScatterProxy>);
  EXPECT_TRUE(std::is_standard_layout_v<ObjectMeshSample>);
  EXPECT_EQ(sizeof(ScatterProxy), 104u);
}
