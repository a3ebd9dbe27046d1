// The farthest pair of a cluster's members, for centring the cluster midway
// between them: the pair (i, j), i < j in member order, with the largest
// squared distance (summed in float as dx*dx + dy*dy + dz*dz) above a floor;
// of equal pairs the first in that order. The result is the one comparing
// every pair would give, found without comparing every pair: a large score
// record holds hundreds of thousands of pairs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/Maths.h"

// The largest coordinate magnitude FindFarthestPair takes: within it no
// square or sum of a distance can overflow.
const float kFarthestPairRange = 4611686018427387904.0f;  // 2^62

// The squared distance exactly as the clustering sums it.
inline float ClusterDistance2(const Vec3f& a, const Vec3f& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// members: count indices into points, ascending; every point has z 0 and
// x, y within +-kFarthestPairRange. True with a < b when some pair lies
// farther apart than floor2.
bool FindFarthestPair(const Vec3f* points, const int32_t* members, size_t count, float floor2, int32_t& a,
                      int32_t& b);
