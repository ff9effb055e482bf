#pragma once

// The end screen of the simulators as their transcript tests expect it.

#include <string>

#include "console/testing/texts.h"

namespace simengine::testing {

/// The end screen's lines, each ended by "\n".
inline const std::string kEndScreenLines =
    console::testing::lines({"            *** PROGRAM DONE, OR STOPPED BY USER ***",
                             " NOTE: All 'normal' use of this program has been thoroughly tested.",
                             "    However, there may still be situations where it can go awry.",
                             "    Please report irregularities, so that they can be corrected.",
                             "    ### See file RUV.DAT for possible data from this run! ### ",
                             "                                #"});

/// The end screen's line in "RUV.DAT".
inline const std::string kEndFileLine = "         *** PROGRAM DONE, OR STOPPED BY USER ***\r\n";

}  // namespace simengine::testing
