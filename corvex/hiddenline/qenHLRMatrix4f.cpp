/*
 * Narrows host matrices to float, applies them to points with a perspective divide, and multiplies
 * them so that in a * b the matrix b acts first.
 */
#include "corvex/hiddenline/qenHLRMatrix4f.h"

#include <acad/AcGeMatrix3d.h>

qenHLRMatrix4f::qenHLRMatrix4f()
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            entry[r][c] = r == c ? 1.0f : 0.0f;
}

qenHLRMatrix4f::qenHLRMatrix4f(const AcGeMatrix3d& xform)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            entry[r][c] = static_cast<float>(xform.entry[r][c]);
}

qenHLRPoint3f qenHLRMatrix4f::operator*(const qenHLRPoint3f& p) const
{
    float out[4];
    for (int r = 0; r < 4; ++r)
        out[r] = entry[r][0] * p.x + entry[r][1] * p.y + entry[r][2] * p.z + entry[r][3];
    // A w of exactly 0 counts as 1, so the point keeps its undivided coordinates; with w = 2, (4,
    // 6, 8) becomes (2, 3, 4).
    const float w = out[3] != 0.0f ? out[3] : 1.0f;
    return {out[0] / w, out[1] / w, out[2] / w};
}

qenHLRMatrix4f qenHLRMatrix4f::operator*(const qenHLRMatrix4f& other) const
{
    qenHLRMatrix4f out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += entry[r][k] * other.entry[k][c];
            out.entry[r][c] = sum;
        }
    return out;
}
