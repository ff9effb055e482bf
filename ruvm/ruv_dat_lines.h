#pragma once

// RUVM's own lines of "RUV.DAT": the texts of its specification block, of
// its start and automatic lines and of its control of method, shared by the
// program that writes them and by ruvdat, which reads them back.

#include <string_view>

namespace ruvm::ruv_dat {

/// Before the time at the head of a set's specification.
inline constexpr std::string_view kSpecifyingText =
    "  *** RUVM - Specifying a set of simulations at: ";
/// Before the time at the start of a set.
inline constexpr std::string_view kStartText = "  XXX Start of run (and set): ";
/// Before an automatic set, in the file.
inline constexpr std::string_view kAutoFileLine =
    "  XXX Chimp mode: Starting next set of simulations!";

/// The specification block: the distribution's heading, then its note alone
/// on the next line after kNoteIndent.
inline constexpr std::string_view kDistributionText = "  Distribution:";
inline constexpr std::string_view kNoteIndent = "  ";
inline constexpr std::string_view kTabulationTitle =
    "           *** Tabulation of the ENTERed distribution ***";
/// An interval: "  Intv.#" i " *Low/High:" low high, a print zone, " *Proportion:" p.
inline constexpr std::string_view kIntervalText = "  Intv.#";
inline constexpr std::string_view kLowHighText = " *Low/High:";
inline constexpr std::string_view kProportionText = " *Proportion:";
/// Followed by the mean, kRangeGap and the deviation.
inline constexpr std::string_view kMeanSdText = "  Theoretical mean value - S.D.: ";
/// Followed by the minimum, kRangeGap and the maximum.
inline constexpr std::string_view kMinMaxText = "  Minimum - maximum:";
inline constexpr std::string_view kRangeGap = " - ";
inline constexpr std::string_view kExperimentsText = "  Number of simulations in set specified:";
/// Followed by "A" or "B".
inline constexpr std::string_view kTypeText = "  Type of simulation:";
inline constexpr std::string_view kShiftText = "  Shift specified:";
inline constexpr std::string_view kNoTransformation = "  # No transformation of data.";
inline constexpr std::string_view kLogTransformation = "  # Logarithmic transformation of data.";

/// The control of method's own lines: the type, the transformation label
/// and, before the observed shift, the shift after the transformation.
inline constexpr std::string_view kControlTypeText = "  # Type of simulation:";
inline constexpr std::string_view kEnteredShiftText = "  # Entered Shift (after transformation):";

}  // namespace ruvm::ruv_dat
