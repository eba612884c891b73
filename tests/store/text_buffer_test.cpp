#include "store/text_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrova {
namespace {

TEST(TextBuffer, GrowsAndShrinksKeepingItsBytes) {
  TextBuffer b("abc");
  b.resize(std::size_t{5} << 20);  // beyond one large page: remapped, not copied
  EXPECT_EQ(b.view().substr(0, 3), "abc");
  b.data()[b.size() - 1] = 'z';
  b.resize(4);
  EXPECT_EQ(b.view().substr(0, 3), "abc");
  TextBuffer moved(std::move(b));
  EXPECT_TRUE(b.empty());
  EXPECT_EQ(moved.size(), 4u);
  b.resize(0);
  moved.resize(0);
  EXPECT_EQ(moved.data(), nullptr);
}

// Only whole pages at the front go, and only ever forward: the rest keeps its bytes.
TEST(TextBuffer, ReleasingTheFrontGivesBackWholePagesOnly) {
  const std::size_t size = std::size_t{9} << 20;
  TextBuffer b(std::string(size, 'x'));
  EXPECT_EQ(b.releaseFront(1000), 0u);  // less than a page
  const std::size_t released = b.releaseFront(size / 2);
  EXPECT_GT(released, 0u);
  EXPECT_LE(released, size / 2);
  EXPECT_EQ(b.data()[0], '\0');
  EXPECT_EQ(b.data()[released - 1], '\0');
  EXPECT_EQ(b.view().substr(released), std::string(size - released, 'x'));
  EXPECT_EQ(b.releaseFront(10), released);  // never back
}

}  // namespace
}  // namespace kestrova
