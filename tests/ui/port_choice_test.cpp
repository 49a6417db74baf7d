/*
 * Checks how the port is picked from the command line, with 8023 as the result when there is no
 * readable first argument, and checks the helper that yields a sequence's first element.
 */
#include "app/port_choice.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace {

struct Case {
  std::vector<std::string_view> arguments;
  std::int64_t port;
};

TEST(ChoosePort, TakesTheFirstArgumentWhenItReadsAsAWholeInteger) {
  // In hexadecimal 0x2328 is 8192 + 768 + 32 + 8 = 9000. The last row is 2^64 + 8023, whose low 64
  // bits equal the fallback, so wrapping and rejecting give the same port there.
  const Case cases[] = {
      {{}, 8023},
      {{"9000"}, 9000},
      {{" 9000 "}, 9000},
      {{"(9000)"}, 9000},
      {{"0x2328"}, 9000},
      {{"-1"}, -1},  // handed on unchanged
      {{"0"}, 0},
      {{"70000"}, 70000},  // no range check
      {{"+9000"}, 8023},
      {{"9000.0"}, 8023},
      {{"9e3"}, 8023},
      {{"9000abc"}, 8023},
      {{"abc"}, 8023},
      {{""}, 8023},
      {{"abc", "9000"}, 8023},  // only the first argument counts
      {{"9000", "abc"}, 9000},
      {{"18446744073709559639"}, 8023},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::choosePort(c.arguments), c.port)
        << "first argument: " << (c.arguments.empty() ? "(none)" : c.arguments.front());
  }
}

TEST(SafeHead, GivesTheFirstElementOrNothing) {
  const std::vector<int> none;
  const std::vector<int> two{4, 5};
  EXPECT_EQ(app::safeHead(std::span<const int>(none)), std::nullopt);
  EXPECT_EQ(app::safeHead(std::span<const int>(two)), 4);
}

}  // namespace
