#include <gtest/gtest.h>

#include <sstream>

#include "v_matrix.h"

TEST(Reader, Smoke) {
  std::istringstream in("A,B\nB,C\n\nB->C\n");
  std::ostringstream out;
  v_matrix m(in, out);
  EXPECT_EQ(out.str(), "A,B\nB,C\n\nB->C\n\n");
}
