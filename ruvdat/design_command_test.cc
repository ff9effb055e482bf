#include "ruvdat/design_command.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace ruvdat {
namespace {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome run(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = runDesign(args, out, err);
  return {status, out.str(), err.str()};
}

TEST(RunDesign, PrintsTheArgumentAndTheTable) {
  const Outcome o = run({"--looks", "3", "--level=5", "--boundary", "power-family", "0.25"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.out,
            "--nominal-p 0.008957,0.02326,0.03602\n"
            "\n"
            "power family, delta 0.25, 3 equally spaced one-sided tests, overall level 5 %\n"
            "look  critical z      nominal P  cumulative level %\n"
            "   1      2.3674       0.008957              0.8957\n"
            "   2      1.9907        0.02326               2.814\n"
            "   3      1.7988        0.03602                   5\n");
  // Every kind by its name; the options in any order.
  for (const char* kind :
       {"pocock", "obrien-fleming", "haybittle-peto", "spending-obf", "spending-pocock"}) {
    const Outcome k = run({"--boundary", kind, "--level", "2.5", "--looks", "4"});
    EXPECT_EQ(k.status, 0) << kind << k.err;
    EXPECT_TRUE(k.out.starts_with("--nominal-p ")) << kind;
  }
}

TEST(RunDesign, RefusesWithAReason) {
  const struct {
    std::vector<std::string> args;
    int status;
    const char* line;
  } cases[] = {
      {{}, 2, "ruvdat: design needs --looks, --level and --boundary\n"},
      {{"--looks", "5", "--level", "2.5"},
       2,
       "ruvdat: design needs --looks, --level and --boundary\n"},
      {{"--looks", "0", "--level", "2.5", "--boundary", "pocock"},
       2,
       "--looks takes a whole number"},
      {{"--looks", "2.5", "--level", "2.5", "--boundary", "pocock"},
       2,
       "--looks takes a whole number"},
      {{"--looks", "51", "--level", "2.5", "--boundary", "pocock"},
       2,
       "--looks takes a whole number"},
      {{"--looks", "5", "--level", "0", "--boundary", "pocock"},
       2,
       "--level takes the overall level"},
      {{"--looks", "5", "--level", "12", "--boundary", "pocock"},
       2,
       "--level takes the overall level"},
      {{"--looks", "5", "--level", "2.5x", "--boundary", "pocock"},
       2,
       "--level takes the overall level"},
      {{"--looks", "5", "--level", "2.5", "--boundary", "triangular"},
       2,
       "there is no boundary triangular"},
      {{"--looks", "5", "--level", "2.5", "--boundary", "power-family"},
       2,
       "power-family needs its DELTA"},
      {{"--looks", "5", "--level", "2.5", "--boundary", "power-family", "2"},
       2,
       "a DELTA from -0.5 to 1"},
      {{"--looks", "5", "--level", "2.5", "--boundary", "pocock", "--set", "2"},
       2,
       "design has no option --set"},
      {{"--looks", "5", "--level", "2.5", "--boundary", "pocock", "RUV.DAT"},
       2,
       "design takes no RUV.DAT"},
      {{"--looks"}, 2, "--looks needs a value"},
      {{"--looks", "5", "--level", "0.3", "--boundary", "haybittle-peto"},
       1,
       "ruvdat: no such design: the interim looks at z = 3 alone spend more than the level\n"},
  };
  for (const auto& c : cases) {
    const Outcome o = run(c.args);
    EXPECT_EQ(o.status, c.status) << c.line;
    EXPECT_EQ(o.out, "") << c.line;
    EXPECT_NE(o.err.find(c.line), std::string::npos) << o.err;
    if (c.status == 2) {
      EXPECT_TRUE(o.err.ends_with(std::string(kDesignUsage) + "\n" + kDesignHelpHint)) << o.err;
    }
  }
}

}  // namespace
}  // namespace ruvdat
