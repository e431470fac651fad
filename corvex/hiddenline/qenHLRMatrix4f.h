#pragma once
// A float 4x4 matrix of the hidden-line code acting on column vectors; the identity when made.
#include "corvex/framework/CorvexExport.h"

#include "corvex/hiddenline/qenHLRBox3f.h"

class AcGeMatrix3d;

class CORVEX_API qenHLRMatrix4f {
public:
    qenHLRMatrix4f();
    explicit qenHLRMatrix4f(const AcGeMatrix3d& xform);

    qenHLRPoint3f operator*(const qenHLRPoint3f& p) const;
    qenHLRMatrix4f operator*(const qenHLRMatrix4f& other) const;

    float entry[4][4];
};
