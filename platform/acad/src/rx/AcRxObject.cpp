/*
 * Supplies the base behaviour of the run-time class system. An object names its class through
 * isA(), and cloning, the kind test and the protocol lookup start from that answer. The class
 * descriptor is cached in one file-level pointer, whose address is also registered with the class
 * through addDescSlot().
 */
#include <acad/AcRxObject.h>

#include <acad/AcRxClass.h>

namespace {
AcRxClass* gAcRxObjectDesc = nullptr;
}

AcRxObject::~AcRxObject() = default;

AcRxClass* AcRxObject::desc()
{
    // A failed lookup is not remembered: a call made before rxInit() returns null, and a later
    // call searches again.
    if (gAcRxObjectDesc == nullptr) {
        gAcRxObjectDesc = acrxFindAcRxClass(L"AcRxObject");
        if (gAcRxObjectDesc != nullptr)
            gAcRxObjectDesc->addDescSlot(&gAcRxObjectDesc);
    }
    return gAcRxObjectDesc;
}

void AcRxObject::rxInit()
{
    // A repeat call creates no second class while the cached descriptor is still the one
    // registered under the name.
    if (gAcRxObjectDesc != nullptr && acrxFindAcRxClass(L"AcRxObject") == gAcRxObjectDesc)
        return;
    gAcRxObjectDesc = newAcRxClass(L"AcRxObject", nullptr);
    gAcRxObjectDesc->addDescSlot(&gAcRxObjectDesc);
}

AcRxClass* AcRxObject::isA() const { return AcRxObject::desc(); }

AcRxObject* AcRxObject::clone() const
{
    const AcRxClass* cls = isA();
    AcRxObject* copy = cls != nullptr ? cls->create() : nullptr;
    // The base copyFrom() returns eNotApplicable, so a class that does not override it clones to
    // null.
    if (copy != nullptr && copy->copyFrom(this) != Acad::eOk) {
        delete copy;
        copy = nullptr;
    }
    return copy;
}

Acad::ErrorStatus AcRxObject::copyFrom(const AcRxObject*) { return Acad::eNotApplicable; }

bool AcRxObject::isEqualTo(const AcRxObject* other) const { return other == this; }

AcRx::Ordering AcRxObject::comparedTo(const AcRxObject*) const { return AcRx::kNotOrderable; }

bool AcRxObject::isKindOf(const AcRxClass* aClass) const
{
    const AcRxClass* cls = isA();
    return cls != nullptr && cls->isDerivedFrom(aClass);
}

AcRxObject* AcRxObject::queryX(const AcRxClass* protocolClass) const { return subQueryX(protocolClass); }

AcRxObject* AcRxObject::x(const AcRxClass* protocolClass) const
{
    // Unlike queryX(), which may return null, a missing extension is fatal here.
    AcRxObject* extension = queryX(protocolClass);
    if (extension == nullptr) {
        const AcRxClass* cls = isA();
        acrx_abort(L"No protocol extension %ls on class %ls",
                   protocolClass != nullptr ? protocolClass->name() : L"(null)",
                   cls != nullptr ? cls->name() : L"(unregistered)");
    }
    return extension;
}

AcRxObject* AcRxObject::subQueryX(const AcRxClass* protocolClass) const
{
    const AcRxClass* cls = isA();
    return cls != nullptr ? cls->queryX(protocolClass) : nullptr;
}
