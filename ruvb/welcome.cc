/*
 * Holds RUVB's own wording of the two opening screens and passes it, together with the run, to the
 * engine's functions of the same names. The engine does the showing and deals with the user, so a
 * change of wording belongs here and a change of behaviour there. The two functions share no state
 * and do not call each other.
 */
#include "ruvb/welcome.h"

#include "ruvb/screens.h"
#include "simengine/opening_screens.h"

namespace ruvb {

void welcomeScreen(BinomialRun& run) {
  // The prefix is needed to reach the engine's function rather than this one. In the list the
  // commas matter: C++ joins two string literals without one between them into a single line.
  simengine::welcomeScreen(
      run, {" ", "      SIMULATION OF SEQUENTIAL EXPERIMENTS - BINOMINAL DATA",
            "                   PROGRAM 'RUVB' - V.1.0",
            "                              #                            ",
            "  Welcome to a program that I hope you will like.  To profit from",
            "  the program, you must have elementary knowledge about sequential", "  experiments.",
            "  The program will assist you in planning a sequential experiment",
            "  which is tailored to the data expected to emerge.",
            "  Note: The program RUVB simulates binomial experiments only.",
            "  For experiments based on measurement data, use the program 'RUVM'.",
            "                              #",
            "  Please note codelists. Codes 0 (zero/blank) or X often exits program."});
}

void introductionScreen(BinomialRun& run) {
  // RUV.DAT is named here as plain text, so it must follow if the name of the results file
  // changes.
  simengine::introductionScreen(
      run, {" ", "                      INTRODUCTION", "                           #",
            "  The present program is an aid to designing group sequential",
            "  (also termed Repeated Significance Tests - R.S.T.) experiments.",
            "  The program will establish two binomial populations according",
            "  to your specifications. The program will then perform sets of",
            "  simulated experiments. Interim and final t-tests are done according",
            "  to your specifications. In this way, Power and Level of",
            "  Significance may be studied and sample sizes determined. ",
            "  - For practical reasons, instead of the chi square tests ",
            "  conventionally used for binominal data, t-tests are used here.",
            "  The results from these two types of test in the present situation",
            "  are identical.", "  For further information see files DOKRUV1.DOC and DOKRUV2.DOC",
            "  ### Results of the simulations are written on the file RUV.DAT", " "});
}

}  // namespace ruvb
