#include "simengine/draw.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace simengine {
namespace {

// The acceptance limit every u1 of a bucket shares, where there is one.
// Rounding keeps x = minimum + range * u1 in order with u1 when range > 0,
// so the candidates of a bucket lie between those of its first and last u1;
// with increasing limits, when those two lie strictly inside one interval
// (or both on one side of all of them) so do all the others.
void fillBounds(DrawTable& t, bool increasing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  t.bound.fill(nan);
  t.wholeBound.fill(-1);
  if (!increasing || !(t.range > 0) || !std::isfinite(t.range)) return;
  const float kb = static_cast<float>(DrawTable::kBuckets);
  const float low = t.limits[1];
  const float high = t.limits[t.count + 1];
  for (int b = 0; b < DrawTable::kBuckets; ++b) {
    const float first = static_cast<float>(b) / kb;
    const float last = std::nextafter(static_cast<float>(b + 1) / kb, 0.0f);
    const float x0 = candidateValue(t, first);
    const float x1 = candidateValue(t, last);
    float& bound = t.bound[static_cast<std::size_t>(b)];
    if (x1 <= low || x0 >= high) {
      bound = -std::numeric_limits<float>::infinity();
      continue;
    }
    for (int i = 1; i <= t.count; ++i) {
      if (t.limits[i] < x0 && x1 < t.limits[i + 1]) {
        // A NaN proportion accepts nothing.
        const float p = t.proportions[i];
        bound = p == p ? p : -std::numeric_limits<float>::infinity();
        break;
      }
    }
  }
  // w3 / 2^24 < bound exactly when w3 < bound * 2^24 (a power of two, so
  // exact), that is when w3 is below its ceiling; clamped to the grid.
  for (int b = 0; b < DrawTable::kBuckets; ++b) {
    const float bound = t.bound[static_cast<std::size_t>(b)];
    std::int32_t& whole = t.wholeBound[static_cast<std::size_t>(b)];
    if (bound != bound) {
      whole = -1;
    } else {
      const double scaled = std::ceil(static_cast<double>(bound) * 16777216.0);
      whole = static_cast<std::int32_t>(std::clamp(scaled, 0.0, 16777216.0));
    }
  }
}

}  // namespace

DrawTable makeDrawTable(const IntervalDistribution& distribution) {
  DrawTable t;
  t.count = scaleIntervals(distribution);
  for (int i = 1; i <= t.count + 1; ++i) t.limits[i] = distribution.limits[i];
  for (int i = 1; i <= t.count; ++i) t.proportions[i] = distribution.proportions[i];
  t.minimum = distribution.minimum;
  t.range = distribution.maximum - distribution.minimum;
  t.zeroOneSwitch = distribution.zeroOneSwitch;
  bool increasing = t.count >= 1;
  for (int i = 1; i <= t.count; ++i) increasing = increasing && t.limits[i] < t.limits[i + 1];
  const float span = t.limits[t.count + 1] - t.limits[1];
  const float perWidth = increasing ? static_cast<float>(t.count) / span : 0;
  t.placeScale = t.range * perWidth;
  t.placeOffset = (t.minimum - t.limits[1]) * perWidth;
  // The guess must stay a small whole number for every u1 in [0, 1).
  const float reach = std::fabs(t.placeScale) + std::fabs(t.placeOffset);
  t.increasing = increasing && std::isfinite(reach) && reach < 1e6f;
  fillBounds(t, increasing);
  return t;
}

bool acceptsCandidateByLimits(const DrawTable& t, float u1, float x, float u3) {
  if (t.increasing) {
    // The one interval that may hold x: its place guessed from u1 and the
    // scale's width, then checked against the limits themselves, so rounding
    // in the guess never changes the outcome.
    const int guess = static_cast<int>(u1 * t.placeScale + t.placeOffset);
    int i = std::min(std::max(guess, 0), t.count - 1) + 1;
    if ((t.limits[i] < x) & (x < t.limits[i + 1]))
      return u3 < t.proportions[i];
    while (x <= t.limits[i] && i > 1) --i;
    while (x >= t.limits[i + 1] && i < t.count) ++i;
    return (t.limits[i] < x) & (x < t.limits[i + 1]) & (u3 < t.proportions[i]);
  }
  for (int i = 1; i <= t.count; ++i) {
    if (t.limits[i] < x && x < t.limits[i + 1] && u3 < t.proportions[i]) return true;
  }
  return false;
}

namespace {

int moveAcceptedOneByOne(const float* values, const unsigned char* accepted, int from,
                         int taken, float* out) {
  int moved = 0;
  for (int k = from; k < taken; ++k) {
    if (accepted[k]) out[moved++] = values[k];
  }
  return moved;
}

#if defined(__x86_64__)
// Eight values at a time: the marks pick the lanes, which a permutation
// packs to the front, and all eight are written (the places past the moved
// ones are written again later or lie within `room`).
__attribute__((target("avx2,bmi2"))) int moveAcceptedByEight(const float* values,
                                                              const unsigned char* accepted,
                                                              int taken, float* out, int room) {
  int moved = 0;
  int k = 0;
  for (; k + 8 <= taken && moved + 8 <= room; k += 8) {
    std::uint64_t marks;
    std::memcpy(&marks, accepted + k, sizeof marks);
    const std::uint64_t bits = _pext_u64(marks, 0x0101010101010101ull);
    // Lane numbers 0..7 as bytes, those of the set bits gathered to the front.
    const std::uint64_t lanes =
        _pext_u64(0x0706050403020100ull, _pdep_u64(bits, 0x0101010101010101ull) * 0xFFu);
    const __m256i order = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(lanes)));
    const __m256 packed = _mm256_permutevar8x32_ps(_mm256_loadu_ps(values + k), order);
    _mm256_storeu_ps(out + moved, packed);
    moved += __builtin_popcountll(bits);
  }
  return moved + moveAcceptedOneByOne(values, accepted, k, taken, out + moved);
}
#endif

int moveWholesOneByOne(const std::int32_t* wholes, const unsigned char* accepted, int from,
                       int taken, float minimum, float range, float* out) {
  int moved = 0;
  for (int k = from; k < taken; ++k) {
    if (accepted[k]) out[moved++] = candidateValue(minimum, range, gridUnit(wholes[k]));
  }
  return moved;
}

#if defined(__x86_64__)
// As moveAcceptedByEight, with the values formed in the lanes by the same
// steps as candidateValue: u1 = whole / 2^24, then range * u1, then the
// minimum added, each rounded on its own.
__attribute__((target("avx2,bmi2"))) int moveWholesByEight(const std::int32_t* wholes,
                                                            const unsigned char* accepted,
                                                            int taken, float minimum, float range,
                                                            float* out, int room) {
  const __m256 grid = _mm256_set1_ps(1.0f / 16777216.0f);
  const __m256 ranges = _mm256_set1_ps(range);
  const __m256 minima = _mm256_set1_ps(minimum);
  int moved = 0;
  int k = 0;
  for (; k + 8 <= taken && moved + 8 <= room; k += 8) {
    std::uint64_t marks;
    std::memcpy(&marks, accepted + k, sizeof marks);
    const std::uint64_t bits = _pext_u64(marks, 0x0101010101010101ull);
    const std::uint64_t lanes =
        _pext_u64(0x0706050403020100ull, _pdep_u64(bits, 0x0101010101010101ull) * 0xFFu);
    const __m256i order = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(lanes)));
    const __m256i packed = _mm256_permutevar8x32_epi32(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(wholes + k)), order);
    const __m256 u1 = _mm256_mul_ps(_mm256_cvtepi32_ps(packed), grid);
    const __m256 spread = _mm256_mul_ps(ranges, u1);
    _mm256_storeu_ps(out + moved, _mm256_add_ps(minima, spread));
    moved += __builtin_popcountll(bits);
  }
  return moved +
         moveWholesOneByOne(wholes, accepted, k, taken, minimum, range, out + moved);
}
#endif

}  // namespace

int moveAccepted(const std::int32_t* wholes, const unsigned char* accepted, int taken,
                 float minimum, float range, float* out, int room) {
#if defined(__x86_64__)
  static const bool byEight = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2");
  }();
  if (byEight) return moveWholesByEight(wholes, accepted, taken, minimum, range, out, room);
#endif
  (void)room;
  return moveWholesOneByOne(wholes, accepted, 0, taken, minimum, range, out);
}

int moveAccepted(const float* values, const unsigned char* accepted, int taken, float* out,
                 int room) {
#if defined(__x86_64__)
  static const bool byEight = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2");
  }();
  if (byEight) return moveAcceptedByEight(values, accepted, taken, out, room);
#endif
  (void)room;
  return moveAcceptedOneByOne(values, accepted, 0, taken, out);
}

bool canDraw(const DrawTable& t) {
  const float low = t.minimum;
  const float high = t.minimum + t.range;
  if (!(t.range > 0) || !std::isfinite(t.range)) return false;
  for (int i = 1; i <= t.count; ++i) {
    if (!(t.proportions[i] > 0)) continue;
    // The candidates come from [low, high); the interval's open inside must
    // meet it.
    if (std::max(low, t.limits[i]) < std::min(high, t.limits[i + 1])) return true;
  }
  return false;
}

}  // namespace simengine
