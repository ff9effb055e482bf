/*
 * Turns a design's pa and pb into the keyed answers that the populations screen asks for, through
 * a hook in the shared design reader; a design with neither key adds no answers here.
 */
#include "ruvb/design.h"

#include "ruvb/populations_screen.h"

namespace ruvb {

simengine::DesignReader designReader() {
  simengine::DesignReader reader;
  reader.positiveIncrementOnly = true;
  reader.ownKeys = [](simengine::Design& design, console::DesignAnswers& answers) {
    const auto pa = design.take("pa");
    const auto pb = design.take("pb");
    if (!pa && !pb) return;
    // The screen asks both before it checks them: one alone is asked there.
    const auto entry = pa ? *pa : *pb;
    if (!pa || !pb) design.refuse(entry.line, pa ? "pa" : "pb", "goes with pa and pb both");
    const float a = design.number("pa", *pa, isProportion, "takes a proportion from 0 to 1");
    const float b = design.number("pb", *pb, isProportion, "takes a proportion from 0 to 1");
    // Equal values pass, as on the screen; 0.5 with 0.4 is refused at pb's line.
    if (a > b) design.refuse(pb->line, "pb", "must not be smaller than pa");
    answers.add("pa", pa->value);
    answers.add("pb", pb->value);
    // Answers the screen's Y/N/X question; the key must match the one asked there.
    answers.add("populations-in-order", "Y");
  };
  return reader;
}

}  // namespace ruvb
