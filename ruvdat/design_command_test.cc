/*
 * Runs the whole command in memory, from the argument words through the real computation to the
 * printed text, and compares status, output and errors. Two tests pin complete tables to their
 * printed digits, so a change in the integration, the rounding or the column layout shows up here.
 * The third goes through a table of refusals, each with its status and a piece of its message.
 */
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

// Gives each call fresh streams, so nothing printed by one run can reach the checks of the next.
Outcome run(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = runDesign(args, out, err);
  return {status, out.str(), err.str()};
}

TEST(RunDesign, PrintsTheArgumentAndTheTable) {
  // Mixes the two ways to give a value, and has the exponent follow its boundary's name. The
  // critical z's can be checked by hand: the last is 1.7988, and the first is that times (1/3) ^
  // (0.25 - 0.5) = 1.3161, which gives 2.3674. At the first look the cumulative level is just the
  // nominal P, 0.008957 or 0.8957 %.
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
    // The power family is not in this list, as it would need its DELTA; the case above covers it.
    // Only the start of the output is compared, so these runs show that each name is accepted, not
    // that its figures are right.
    const Outcome k = run({"--boundary", kind, "--level", "2.5", "--looks", "4"});
    EXPECT_EQ(k.status, 0) << kind << k.err;
    EXPECT_TRUE(k.out.starts_with("--nominal-p ")) << kind;
  }
}

TEST(RunDesign, LooksAtChosenInformationWithBetaSpentForFutility) {
  // Gives no --looks: the two commas of the information make it 3. The sizes are the fractions
  // times 200, so 60, 120 and 200. The last look has no futility figures in the table, and
  // --futility-p has two values for three looks. The last row has spent everything: 2.5 % of level
  // and 20 % of beta, the 0.2 typed above.
  const Outcome o =
      run({"--level", "2.5", "--boundary", "spending-obf", "--information", "0.3,0.6,1",
           "--beta-spending", "obf", "--beta", "0.2", "--max-size", "200"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out,
            "--nominal-p 4.273E-05,0.003793,0.02379\n"
            "--futility-p 0.6808,0.1752\n"
            "--looks 60,120,200\n"
            "\n"
            "O'Brien-Fleming level spending, 3 one-sided tests, overall level 2.5 %\n"
            "futility: beta 0.2 spent as O'Brien-Fleming's function, non-binding\n"
            "look    info  critical z  nominal P  futility z  futility P   level %   beta %\n"
            "   1     0.3      3.9286  4.273E-05     -0.4699      0.6808  0.004273    1.929\n"
            "   2     0.6      2.6700   0.003793      0.9338      0.1752    0.3808    9.803\n"
            "   3       1      1.9810    0.02379                               2.5       20\n"
            "(level % and beta %: spent up to the look, the level without futility)\n");
  // Fixed bounds, binding: the futility P of z = 0 is 0.5, and no beta.
  const Outcome fixed = run({"--looks", "3", "--level", "2.5", "--boundary", "obrien-fleming",
                             "--futility-z", "0,0.5", "--binding"});
  EXPECT_EQ(fixed.status, 0) << fixed.err;
  // The empty line directly behind --futility-p also shows that no --looks line is printed without
  // --max-size.
  EXPECT_TRUE(
      fixed.out.starts_with("--nominal-p 0.0002988,0.007606,0.02375\n"
                            "--futility-p 0.5,0.3085\n\n"))
      << fixed.out;
  EXPECT_NE(fixed.out.find("futility: fixed bounds on the z scale, binding\n"), std::string::npos);
  // Neither a futility line nor a column may mention beta when the bounds are fixed.
  EXPECT_EQ(fixed.out.find("beta"), std::string::npos);
}

TEST(RunDesign, RefusesWithAReason) {
  // `line` need only occur somewhere in the errors, so most cases quote just the telling part.
  // Status 2 is for wrong arguments, 1 for well-formed ones without a design. Some cases differ by
  // one check: "0.5,1" beside --looks 3 fails on the count, while "0.5,0.4,1" without --looks
  // counts as 3 and fails on the order. A maximum of 2 over three equal looks rounds 0.67 and 1.33
  // both to 1.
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
      {{"--looks", "3", "--level", "2.5", "--boundary", "pocock", "--information", "0.5,1"},
       2,
       "--information takes a fraction"},
      {{"--level", "2.5", "--boundary", "pocock", "--information", "0.5,0.4,1"},
       2,
       "--information takes a fraction"},
      {{"--looks", "3", "--level", "2.5", "--boundary", "pocock", "--futility-z", "0"},
       2,
       "--futility-z takes a z for each interim look, 2 in all"},
      {{"--looks", "1", "--level", "2.5", "--boundary", "pocock", "--futility-z", "0"},
       2,
       "a futility bound needs an interim look"},
      {{"--looks", "3", "--level", "2.5", "--boundary", "pocock", "--beta-spending", "obf",
        "--beta", "0.2"},
       2,
       "--beta-spending goes with --boundary spending-obf or spending-pocock"},
      {{"--looks", "3", "--level", "2.5", "--boundary", "spending-obf", "--beta-spending", "obf"},
       2,
       "--beta-spending needs --beta B"},
      {{"--looks", "3", "--level", "2.5", "--boundary", "pocock", "--binding"},
       2,
       "--binding goes with --futility-z or --beta-spending"},
      {{"--looks", "3", "--level", "2.5", "--boundary", "pocock", "--max-size", "2"},
       1,
       "ruvdat: no such design: at 2 per group two looks fall on the same step\n"},
      {{"--looks", "5", "--level", "0.3", "--boundary", "haybittle-peto"},
       1,
       "ruvdat: no such design: the interim looks at z = 3 alone spend more than the level\n"},
  };
  for (const auto& c : cases) {
    const Outcome o = run(c.args);
    EXPECT_EQ(o.status, c.status) << c.line;
    // Holds for both statuses: a refused run leaves standard output empty, so a script cannot pick
    // up half a design.
    EXPECT_EQ(o.out, "") << c.line;
    EXPECT_NE(o.err.find(c.line), std::string::npos) << o.err;
    // The usage and the hint must close the message, behind the reason; a design that does not
    // exist prints neither, so status 1 is left out.
    if (c.status == 2) {
      EXPECT_TRUE(o.err.ends_with(std::string(kDesignUsage) + "\n" + kDesignHelpHint)) << o.err;
    }
  }
}

}  // namespace
}  // namespace ruvdat
