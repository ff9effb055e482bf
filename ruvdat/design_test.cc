/*
 * Checks group-sequential designs against tabulated figures, limiting cases and requests that must
 * be refused, then checks the text printed for a design. Two constant tables hold inputs beside
 * expected results; a test walks each one, has designBoundary compute the design afresh and
 * compares it look by look, mostly through expectFourDigits. The text tests feed a computed design
 * to designText and examine the string it returns. No test changes state that another reads, so
 * they can run in any order.
 */
#include "ruvdat/design.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace ruvdat {
namespace {

// The reference figures of one-sided designs with equally spaced looks, from
// an established package for group-sequential designs (bench/design-reference
// prints them): critical z, the nominal P and the level spent, look by look.
struct Published {
  const char* name;
  Boundary boundary;
  // The overall one-sided level as a fraction, so 0.025 stands for 2.5 %. It is both the input of
  // the design and the figure the last look must reach.
  double level;
  // One entry per look. The length of this vector is also the number of looks asked of
  // designBoundary.
  std::vector<double> z;
  std::vector<double> p;
  // The chance of having rejected by each look. Its first entry equals the first nominal P, since
  // nothing comes before it, and its last equals the level. Left empty, it is not compared.
  std::vector<double> cumulative;
};

// The rows can be checked against one another. A spending rule depends on the share of information
// reached, so look 2 of 10 and look 1 of 5 both stand at 0.2 and both show z 4.876885 with
// 5.38871e-07 spent. O'Brien-Fleming's z falls with the square root of the look: 4.561742 /
// sqrt(2) = 3.225639.
const Published kPublished[] = {
    {"Pocock 5 at 2.5 %",
     {BoundaryKind::pocock},
     0.025,
     {2.413180, 2.413180, 2.413180, 2.413180, 2.413180},
     {0.007907, 0.007907, 0.007907, 0.007907, 0.007907},
     {0.007907, 0.0137628, 0.0182721, 0.0219273, 0.025}},
    {"O'Brien-Fleming 5 at 2.5 %",
     {BoundaryKind::obrienFleming},
     0.025,
     {4.561742, 3.225639, 2.633723, 2.280871, 2.040073},
     {2.53654e-06, 0.000628459, 0.00422272, 0.011278, 0.0206715},
     {2.53654e-06, 0.00062953, 0.00445181, 0.0127923, 0.025}},
    {"Haybittle-Peto 5 at 2.5 %",
     {BoundaryKind::haybittlePeto},
     0.025,
     {3, 3, 3, 3, 1.990048},
     {0.0013499, 0.0013499, 0.0013499, 0.0013499, 0.0232928},
     {0.0013499, 0.00246174, 0.00336959, 0.004133, 0.025}},
    {"power family 0.25, 5 at 2.5 %",
     {BoundaryKind::powerFamily, 0.25},
     0.025,
     {3.194083, 2.685893, 2.426979, 2.258558, 2.136012},
     {0.000701378, 0.00361681, 0.00761258, 0.0119554, 0.0163392},
     {0.000701378, 0.0040577, 0.00978579, 0.016987, 0.025}},
    {"O'Brien-Fleming spending 5 at 2.5 %",
     {BoundaryKind::spendingObf},
     0.025,
     {4.876885, 3.357012, 2.680280, 2.289817, 2.031032},
     {5.38871e-07, 0.000393949, 0.00367803, 0.011016, 0.0211259},
     {5.38871e-07, 0.000394152, 0.00380806, 0.0122118, 0.025}},
    {"Pocock spending 5 at 2.5 %",
     {BoundaryKind::spendingPocock},
     0.025,
     {2.437977, 2.426814, 2.410194, 2.396649, 2.386000},
     {0.00738486, 0.00761603, 0.00797202, 0.00827288, 0.00851638},
     {0.00738486, 0.0130784, 0.0177128, 0.021621, 0.025}},
    {"Pocock 3 at 5 %",
     {BoundaryKind::pocock},
     0.05,
     {1.992192, 1.992192, 1.992192},
     {0.023175, 0.023175, 0.023175},
     {0.023175, 0.0386629, 0.05}},
    {"O'Brien-Fleming 3 at 5 %",
     {BoundaryKind::obrienFleming},
     0.05,
     {2.961125, 2.093831, 1.709606},
     {0.00153259, 0.0181375, 0.0436694},
     {0.00153259, 0.0187393, 0.05}},
    {"Haybittle-Peto 3 at 5 %",
     {BoundaryKind::haybittlePeto},
     0.05,
     {3, 3, 1.650421},
     {0.0013499, 0.0013499, 0.0494284},
     {0.0013499, 0.00246174, 0.05}},
    {"power family 0.1, 2 at 1 %",
     {BoundaryKind::powerFamily, 0.1},
     0.01,
     {3.093658, 2.344554},
     {0.000988526, 0.00952491},
     {0.000988526, 0.01}},
    {"O'Brien-Fleming spending 3 at 5 %",
     {BoundaryKind::spendingObf},
     0.05,
     {3.200102, 2.140815, 1.694812},
     {0.000686895, 0.0161445, 0.0450555},
     {0.000686895, 0.0163747, 0.05}},
    {"Pocock spending 3 at 5 %",
     {BoundaryKind::spendingPocock},
     0.05,
     {2.002014, 1.993797, 1.980304},
     {0.0226416, 0.0230871, 0.0238347},
     {0.0226416, 0.0381691, 0.05}},
    {"O'Brien-Fleming spending 10 at 2.5 %",
     {BoundaryKind::spendingObf},
     0.025,
     {6.991352, 4.876885, 3.929682, 3.367079, 2.989330, 2.714809, 2.504077, 2.335829, 2.197503,
      2.081176},
     {1.36124e-12, 5.38871e-07, 4.25291e-05, 0.000379845, 0.00139795, 0.0033157, 0.00613856,
      0.00975007, 0.0139923, 0.0187089},
     {1.36124e-12, 5.38871e-07, 4.27258e-05, 0.000394152, 0.00152532, 0.00380806, 0.00738449,
      0.0122118, 0.018145, 0.025}},
};

// Four significant digits: within half a unit of the fourth digit.
void expectFourDigits(double value, double published, const std::string& what) {
  // The place value of the fourth significant digit. For 0.007907 the logarithm is about -2.1, its
  // floor -3, and the unit 1e-6, which allows 5e-7 either way; for 2.413180 the unit is 0.001. The
  // absolute value lets negative figures through, but a published 0 gives a unit of 0 and would
  // demand exact equality.
  const double unit = std::pow(10.0, std::floor(std::log10(std::abs(published))) - 3);
  EXPECT_NEAR(value, published, 0.5 * unit) << what;
}

TEST(DesignBoundary, AgreesWithThePublishedBoundariesToFourDigits) {
  for (const Published& c : kPublished) {
    const std::vector<DesignLook> d =
        designBoundary(static_cast<int>(c.z.size()), c.level, c.boundary);
    // Stops the test before the loop can index the reference vectors beyond their end.
    ASSERT_EQ(d.size(), c.z.size()) << c.name;
    for (std::size_t k = 0; k < d.size(); ++k) {
      const std::string where = std::string(c.name) + ", look " + std::to_string(k + 1);
      expectFourDigits(d[k].critical, c.z[k], where + " z");
      expectFourDigits(d[k].nominalP, c.p[k], where + " P");
      if (!c.cumulative.empty())
        expectFourDigits(d[k].cumulativeLevel, c.cumulative[k], where + " level");
    }
    // Far tighter than four digits: at 2.5 % the total may miss by 2.5e-9 only. This holds the
    // calculation to using up the whole level at the last look.
    EXPECT_NEAR(d.back().cumulativeLevel, c.level, 1e-7 * c.level) << c.name;
  }
}

// Designs with looks at chosen information and futility bounds, from the
// same package (bench/design-reference prints them): critical z, futility
// z and, where the rule spends beta, the beta spent look by look; the level
// spent as the package states it (with binding futility, with the rule
// followed; otherwise without it).
struct PublishedFutility {
  const char* name;
  DesignRequest request;
  std::vector<double> z;
  // Interim looks only, so one entry shorter than z, because the last look has no futility bound.
  // Empty for a design without futility.
  std::vector<double> futility;
  // Empty when the row gives no level to compare, as in the beta 0.1 row at 30 % and 60 %.
  std::vector<double> level;
  // Empty unless the futility rule spends beta; otherwise one entry per look, ending at the total
  // beta.
  std::vector<double> beta;
};

// Builds a request at the fixed level of 2.5 %. Empty information stands for equally spaced looks
// in the rows below. Only the kind of boundary is set, so a power family with a chosen delta
// cannot be asked for through here.
DesignRequest asked(int looks, std::vector<double> information, BoundaryKind kind,
                    Futility futility = {}) {
  DesignRequest r;
  r.looks = looks;
  // The parameters are taken by value, so moving from them leaves the caller's vector, such as
  // kThirtySixty, intact.
  r.information = std::move(information);
  r.level = 0.025;
  r.boundary = {kind};
  r.futility = std::move(futility);
  return r;
}

// Must stay above kPublishedFutility, whose initialisers copy it: objects in one source file are
// initialised in the order they are defined.
const std::vector<double> kThirtySixty = {0.3, 0.6, 1.0};

// Non-binding rows keep the critical z of the same design without futility, here 1.981024 at the
// last look. With a binding bound, experiments stopped for futility can no longer reject, which
// frees some level and lets the last z drop to 1.932552.
const PublishedFutility kPublishedFutility[] = {
    {"O'Brien-Fleming at 30 % and 60 %",
     asked(3, kThirtySixty, BoundaryKind::obrienFleming),
     {3.638313, 2.572676, 1.992786},
     {},
     {0.0001372147, 0.0051016576, 0.025},
     {}},
    {"O'Brien-Fleming spending at 30 % and 60 %",
     asked(3, kThirtySixty, BoundaryKind::spendingObf),
     {3.928573, 2.669972, 1.981024},
     {},
     {4.272579e-05, 3.808063e-03, 0.025},
     {}},
    {"O'Brien-Fleming, futility z 0 and 0.5, binding",
     asked(3, {}, BoundaryKind::obrienFleming, {FutilityKind::fixedZ, {0, 0.5}, 0, true}),
     {3.432691, 2.427279, 1.981865},
     {0, 0.5},
     {0.0002988112, 0.0076978224, 0.025},
     {}},
    {"O'Brien-Fleming, futility z 0 and 0.5, non-binding",
     asked(3, {}, BoundaryKind::obrienFleming, {FutilityKind::fixedZ, {0, 0.5}, 0, false}),
     {3.471091, 2.454432, 2.004036},
     {0, 0.5},
     {0.0002591737, 0.0071600594, 0.025},
     {}},
    {"O'Brien-Fleming type beta 0.2 at 30 % and 60 %, non-binding",
     asked(3, kThirtySixty, BoundaryKind::spendingObf,
           {FutilityKind::betaSpendingObf, {}, 0.2, false}),
     {3.928573, 2.669972, 1.981024},
     {-0.4698699, 0.9337965},
     {4.272579e-05, 3.808063e-03, 0.025},
     {0.01929498, 0.09803085, 0.2}},
    {"O'Brien-Fleming type beta 0.2 at 30 % and 60 %, binding",
     asked(3, kThirtySixty, BoundaryKind::spendingObf,
           {FutilityKind::betaSpendingObf, {}, 0.2, true}),
     {3.928573, 2.669915, 1.932552},
     {-0.4956098, 0.8973948},
     {4.272579e-05, 3.808063e-03, 0.025},
     {0.01929498, 0.09803084, 0.2}},
    {"O'Brien-Fleming type beta 0.1 at 30 % and 60 %, non-binding",
     asked(3, kThirtySixty, BoundaryKind::spendingObf,
           {FutilityKind::betaSpendingObf, {}, 0.1, false}),
     {3.928573, 2.669972, 1.981024},
     {-0.9708777, 0.7257394},
     {},
     {0.002672638, 0.033712236, 0.1}},
    {"Pocock type beta 0.1, 4 looks, binding",
     asked(4, {}, BoundaryKind::spendingPocock, {FutilityKind::betaSpendingPocock, {}, 0.1, true}),
     {2.368328, 2.364893, 2.330867, 2.207754},
     {0.0687662, 0.9025111, 1.5626210},
     {0.00893435, 0.01550286, 0.02069972, 0.025},
     {0.03573740, 0.06201145, 0.08279889, 0.1}},
    {"Pocock type beta 0.1, 4 looks, non-binding",
     asked(4, {}, BoundaryKind::spendingPocock, {FutilityKind::betaSpendingPocock, {}, 0.1, false}),
     {2.368328, 2.367524, 2.358168, 2.350036},
     {0.1220628, 0.9783481, 1.6600686},
     {0.00893435, 0.01550286, 0.02069972, 0.025},
     {0.03573740, 0.06201145, 0.08279889, 0.1}},
};

TEST(DesignBoundary, AgreesWithThePublishedFutilityDesignsToFourDigits) {
  for (const PublishedFutility& c : kPublishedFutility) {
    const std::vector<DesignLook> d = designBoundary(c.request);
    ASSERT_EQ(d.size(), c.z.size()) << c.name;
    for (std::size_t k = 0; k < d.size(); ++k) {
      const std::string where = std::string(c.name) + ", look " + std::to_string(k + 1);
      expectFourDigits(d[k].critical, c.z[k], where + " z");
      // Passes over the last look, and all looks of a design without futility.
      if (k < c.futility.size()) {
        // A bound at 0 is held to the same absolute closeness as one at 0.5.
        EXPECT_NEAR(d[k].futility, c.futility[k], 5e-5) << where << " futility z";
        // The bound's P is the upper normal tail: z = 0 gives 0.5 and z = 0.5 gives 0.3085. The
        // tolerance follows from the one on z, as the tail changes by at most 0.399 per unit of z
        // and 5e-5 * 0.399 is just under 2e-5.
        EXPECT_NEAR(d[k].futilityP, 0.5 * std::erfc(c.futility[k] / std::sqrt(2.0)), 2e-5)
            << where << " futility P";
      }
      if (!c.level.empty()) expectFourDigits(d[k].cumulativeLevel, c.level[k], where + " level");
      if (!c.beta.empty()) expectFourDigits(d[k].cumulativeBeta, c.beta[k], where + " beta");
    }
  }
}

// One request is altered step by step, so the order matters: each change removes the previous
// ground for refusal before bringing in the next.
TEST(DesignBoundary, FutilityAskedOfWhatCannotHaveIt) {
  DesignRequest r =
      asked(3, {}, BoundaryKind::obrienFleming, {FutilityKind::betaSpendingObf, {}, 0.2, false});
  EXPECT_THROW(designBoundary(r), std::invalid_argument);  // beta spending needs level spending
  // With a level-spending boundary the first objection is gone, so the next refusal has to come
  // from beta: 0.98 exceeds 1 - 0.025 = 0.975.
  r.boundary = {BoundaryKind::spendingObf};
  r.futility.beta = 0.98;
  EXPECT_THROW(designBoundary(r), std::invalid_argument);  // beta beyond 1 - level
  r.futility = {FutilityKind::fixedZ, {0.0}, 0, false};
  EXPECT_THROW(designBoundary(r), std::invalid_argument);  // one z for two interim looks
  // Information that falls from look to look is refused; the next line rises properly but ends at
  // 0.9 instead of 1.
  EXPECT_THROW(designBoundary(asked(2, {0.6, 0.5}, BoundaryKind::pocock)), std::invalid_argument);
  EXPECT_THROW(designBoundary(asked(2, {0.5, 0.9}, BoundaryKind::pocock)), std::invalid_argument);
}

TEST(DesignBoundary, OneLookIsTheFixedTestAndTheShapesMeet) {
  for (BoundaryKind kind :
       {BoundaryKind::pocock, BoundaryKind::obrienFleming, BoundaryKind::haybittlePeto,
        BoundaryKind::powerFamily, BoundaryKind::spendingObf, BoundaryKind::spendingPocock}) {
    // The 0.3 is a delta for the power family. With a single look the shape has nothing to act on,
    // and Haybittle-Peto has no interim look to hold at z = 3, so the whole level goes to that one
    // test.
    const std::vector<DesignLook> d = designBoundary(1, 0.025, {kind, 0.3});
    ASSERT_EQ(d.size(), 1u);
    EXPECT_NEAR(d[0].nominalP, 0.025, 1e-10);
  }
  // The power family holds O'Brien-Fleming's shape at 0 and Pocock's at 0.5.
  const auto obf = designBoundary(4, 0.05, {BoundaryKind::obrienFleming});
  // The family's z goes with the look number to the power delta - 0.5. At 0 that is one over the
  // square root, at 0.5 a constant; at 0.25, in the table above, 3.194083 / 2^0.25 = 2.685893.
  const auto zero = designBoundary(4, 0.05, {BoundaryKind::powerFamily, 0.0});
  const auto pocock = designBoundary(4, 0.05, {BoundaryKind::pocock});
  const auto half = designBoundary(4, 0.05, {BoundaryKind::powerFamily, 0.5});
  for (std::size_t k = 0; k < 4; ++k) {
    // Two computed designs are compared here, so the tolerance need not allow for the rounding of
    // printed reference figures.
    EXPECT_NEAR(zero[k].critical, obf[k].critical, 1e-8);
    EXPECT_NEAR(half[k].critical, pocock[k].critical, 1e-8);
  }
}

TEST(DesignBoundary, RefusesWhatHasNoDesign) {
  EXPECT_THROW(designBoundary(0, 0.025, {}), std::invalid_argument);
  // One more than the limit, the smallest count of looks that must be refused.
  EXPECT_THROW(designBoundary(kMostDesignLooks + 1, 0.025, {}), std::invalid_argument);
  EXPECT_THROW(designBoundary(5, 0.0, {}), std::invalid_argument);
  EXPECT_THROW(designBoundary(5, 0.11, {}), std::invalid_argument);
  EXPECT_THROW(designBoundary(5, 0.025, {BoundaryKind::powerFamily, 1.5}), std::invalid_argument);
  // Four interim looks at z = 3 alone spend 0.41 %.
  EXPECT_THROW(designBoundary(5, 0.004, {BoundaryKind::haybittlePeto}), std::invalid_argument);
  // Brackets the limit from the other side: the interim looks spend 0.004133, so a level of 0.005
  // still leaves about 0.00087 for the last look.
  EXPECT_NO_THROW(designBoundary(5, 0.005, {BoundaryKind::haybittlePeto}));
}

TEST(DesignText, ArgumentFirstThenTheTable) {
  const std::vector<DesignLook> d = designBoundary(5, 0.025, {BoundaryKind::obrienFleming});
  // The whole text is compared, so spacing and rounding count too. P is a fraction but the level
  // column is in percent: 2.53654e-06 appears as 2.537E-06 and as 0.0002537. The overall level is
  // handed over as text for the title.
  EXPECT_EQ(designText(d, {BoundaryKind::obrienFleming}, "2.5"),
            "--nominal-p 2.537E-06,0.0006285,0.004223,0.01128,0.02067\n"
            "\n"
            "O'Brien-Fleming, 5 equally spaced one-sided tests, overall level 2.5 %\n"
            "look  critical z      nominal P  cumulative level %\n"
            "   1      4.5617      2.537E-06           0.0002537\n"
            "   2      3.2256      0.0006285             0.06295\n"
            "   3      2.6337       0.004223              0.4452\n"
            "   4      2.2809        0.01128               1.279\n"
            "   5      2.0401        0.02067                 2.5\n");
}

TEST(DesignText, APFarOutInTheTailFitsAndStaysAboveZero) {
  // The power family at -0.5, 10 tests: the first critical z is 20.06 and
  // its P some 1E-89, below what a simulator's P can hold.
  const Boundary boundary{BoundaryKind::powerFamily, -0.5};
  const std::vector<DesignLook> d = designBoundary(10, 0.025, boundary);
  // The rest of the test means something only if the first P really lies below the smallest one
  // the argument can carry.
  ASSERT_LT(d[0].nominalP, kSmallestArgumentP);
  const std::string text = designText(d, boundary, "2.5");
  // Only the argument is raised to 1E-30; the table further down still shows the P itself,
  // 8.681E-90.
  EXPECT_TRUE(text.starts_with("--nominal-p 1E-30,")) << text;
  EXPECT_NE(text.find("\n(a P below 1E-30 is given as 1E-30; RUVM and RUVB test it as 1E-30)\n\n"),
            std::string::npos)
      << text;
  // Every line but the argument itself, which is pasted whole, within 80
  // columns; the title with the sign of delta.
  std::size_t lines = 0;
  // Starting after the first line break skips the argument line. Only lines ended by a line break
  // are counted.
  for (std::size_t at = text.find('\n') + 1, end; (end = text.find('\n', at)) != std::string::npos;
       at = end + 1, ++lines) {
    EXPECT_LE(end - at, 80u) << text.substr(at, end - at);
  }
  // The note, a blank line, the title, the heading and ten looks.
  EXPECT_EQ(lines, 14u);
  EXPECT_NE(text.find("\npower family, delta -0.5, 10 equally spaced"), std::string::npos) << text;
  // A cumulative level too small for the integration to hold is shown as
  // such; every other one is at least the look's own P (to the four
  // digits shown).
  EXPECT_NE(text.find("\n   1     20.0575      8.681E-90              <1E-15\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("\n   2     10.0287      5.698E-24              <1E-15\n"), std::string::npos)
      << text;
  // Starts reading at the heading, which is then dropped, so that each row yields exactly four
  // words.
  std::istringstream rows(text.substr(text.find("\nlook ") + 1));
  std::string heading;
  std::getline(rows, heading);
  for (std::size_t k = 0; k < d.size(); ++k) {
    std::string look, z, p, level;
    ASSERT_TRUE(rows >> look >> z >> p >> level);
    // The marker is no number, and std::stod would throw on it.
    if (level != "<1E-15") {
      // Crossing at a look implies having rejected by then, so the level cannot be below that
      // look's P. The factor 100 turns P into percent, and 1.001 covers rounding to four digits,
      // which takes off at most 0.05 %.
      EXPECT_GE(std::stod(level) * 1.001, 100 * d[k].nominalP) << look;
    }
  }
  // Here the two columns nearly meet: 3.017E-05 is 0.003017 %, and the earlier looks add only
  // enough to make 0.003019.
  EXPECT_NE(text.find("\n   5      4.0115      3.017E-05            0.003019\n"), std::string::npos)
      << text;
}

}  // namespace
}  // namespace ruvdat
