/*
 * Starts GoogleTest and registers the per-test environment before the tests run.
 */
#include <gtest/gtest.h>

namespace qentest {
void installEnvironment();
}

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  qentest::installEnvironment();
  return RUN_ALL_TESTS();
}
