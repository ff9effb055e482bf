#pragma once

// RUVB's own lines of "RUV.DAT": the texts of its specification block and of
// its start and automatic lines, shared by the program that writes them and
// by ruvdat, which reads them back.

#include <string_view>

namespace ruvb::ruv_dat {

/// Before the time at the head of a set's specification.
inline constexpr std::string_view kSpecifyingText =
    "  *** RUVB - Specifying a set of simulations at: ";
/// Before the time at the start of a set.
inline constexpr std::string_view kStartText = "  XXX Start of a set of simulations: ";
/// Before an automatic set, in the file and on the screen.
inline constexpr std::string_view kAutoLine =
    "  XXX Auto option: Starting next set of simulations!";

/// The specification block. An automatic set after the first writes only
/// kDistributionsText and the population table.
inline constexpr std::string_view kDistributionsText = "  Distributions:";
inline constexpr std::string_view kBinomialLine =
    "  Binomial, with observations '1' or '0' - 'factor present / absent.";
/// Each followed by the population's average and deviation.
inline constexpr std::string_view kPopulationAText = "  Distribution A, Average and S.Dev.:";
inline constexpr std::string_view kPopulationBText = "  Distribution B, Average and S.Dev.:";
inline constexpr std::string_view kDifferenceText = "  Difference betw. means - 'Shift'=";
/// Each followed by a number, or by the text that says it has none.
inline constexpr std::string_view kStandardizedAText = "  Shift/S.D.(A) - 'Standardized shift, A':";
inline constexpr std::string_view kStandardizedBText = "  Shift/S.D.(B) - 'Standardized shift, B':";
inline constexpr std::string_view kExperimentsText = "  Number of simulations specified in set:";

/// A row of the population table: kRowAText (or kRowBText), kCellOpen, the
/// proportion present, kCellClose, kCellOpen, the proportion absent, kRowEnd.
inline constexpr std::string_view kRowAText = "  Population A   |";
inline constexpr std::string_view kRowBText = "  Population B   |";
inline constexpr std::string_view kCellOpen = "   ";
inline constexpr std::string_view kCellClose = "   |";
inline constexpr std::string_view kRowEnd = "   |  1.00";

}  // namespace ruvb::ruv_dat
