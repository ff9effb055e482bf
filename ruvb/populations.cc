/*
 * Turns two proportions into the tables the engine draws from and the figures that describe them.
 * makePopulations builds each table on its own, then takes the difference of the means and divides
 * it by each population's own deviation. Nothing is checked here: the caller must pass proportions
 * within 0 to 1, with PA not above PB.
 */
#include "ruvb/populations.h"

#include <cmath>

namespace ruvb {

namespace {

using simengine::IntervalDistribution;

// Lays out one population as the table the draw reads, with its mean and
// standard deviation summed over the two intervals in order, as stored.
IntervalDistribution makePopulation(float P) {
  IntervalDistribution population;
  population.intervalCount = 2;
  // Interval i, counted from 1, runs from limits[i] to limits[i + 1], so the two midpoints are
  // exactly 0 and 1.
  population.limits[1] = -0.5f;
  population.limits[2] = 0.5f;
  population.limits[3] = 1.5f;
  population.proportions[1] = 1 - P;
  population.proportions[2] = P;
  population.minimum = -0.5f;
  population.maximum = 1.5f;
  population.zeroOneSwitch = 1;

  float midpoints[3] = {0, 0, 0};
  for (int i = 1; i <= 2; ++i) {
    midpoints[i] = (population.limits[i] + population.limits[i + 1]) / 2;
  }
  float mean = 0;
  for (int i = 1; i <= 2; ++i) {
    mean = static_cast<float>(static_cast<double>(mean) +
                              static_cast<double>(midpoints[i]) * population.proportions[i]);
  }
  // The variance, weighted by the proportions: for P = 0.2 it is 0.8 * 0.04 + 0.2 * 0.64 = 0.16,
  // so the deviation is 0.4.
  float sumOfSquares = 0;
  for (int i = 1; i <= 2; ++i) {
    const double deviation = static_cast<double>(midpoints[i]) - mean;
    sumOfSquares = static_cast<float>(static_cast<double>(sumOfSquares) +
                                      population.proportions[i] * deviation * deviation);
  }
  population.mean = mean;
  population.sd = static_cast<float>(std::sqrt(static_cast<double>(sumOfSquares)));
  return population;
}

float standardizedShift(float meanDifference, const IntervalDistribution& population) {
  // Dividing by a deviation of 0 would give infinity, or NaN when the shift is 0 too.
  if (!hasStandardizedShift(population)) return 0;
  return static_cast<float>(static_cast<double>(meanDifference) / population.sd);
}

}  // namespace

BinomialPopulations makePopulations(float PA, float PB) {
  BinomialPopulations populations;
  populations.PA = PA;
  populations.PB = PB;
  populations.populationA = makePopulation(PA);
  populations.populationB = makePopulation(PB);
  populations.meanDifference = populations.populationB.mean - populations.populationA.mean;
  populations.standardizedShiftA =
      standardizedShift(populations.meanDifference, populations.populationA);
  populations.standardizedShiftB =
      standardizedShift(populations.meanDifference, populations.populationB);
  return populations;
}

}  // namespace ruvb
