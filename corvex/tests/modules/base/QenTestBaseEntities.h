#pragma once
// Classes of the test base module, which stands in for a base library that trade modules derive
// from: an abstract entity, a creatable entity derived from it, an object that no trade class
// derives from, and an object that the module both declares and registers itself.
#include <acad/AcDbEntity.h>
#include <acad/AcDbObject.h>

class QEN_EXPORT qenTestBaseEntity : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(qenTestBaseEntity);
};

class QEN_EXPORT qenTestMidEntity : public qenTestBaseEntity {
public:
    ACRX_DECLARE_MEMBERS(qenTestMidEntity);
};

class QEN_EXPORT qenTestSideObject : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(qenTestSideObject);
};

class QEN_EXPORT qenTestSharedObject : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(qenTestSharedObject);
};
