#pragma once
// Root of the host's run-time class system.
#include <acad/AcRx.h>
#include <acad/AcadErrorStatus.h>

class AcRxClass;

class ACAD_API AcRxObject {
public:
    // Virtual operations, in this slot order: destructor, isA, clone, copyFrom, isEqualTo,
    // comparedTo, subQueryX. Modules depend on the order.
    virtual ~AcRxObject();

    static AcRxClass* desc();
    static AcRxObject* cast(const AcRxObject* inPtr) { return const_cast<AcRxObject*>(inPtr); }

    // The object's run-time class (AcRxObject's own for a plain object).
    virtual AcRxClass* isA() const;

    // A new object of the same class (through its factory) with copyFrom(this); null when the
    // class has no factory or the copy is refused.
    virtual AcRxObject* clone() const;
    // Copies the state of another object of the same class. The base knows no state to copy and
    // answers eNotApplicable, so clone gives null for a class that does not override this.
    virtual Acad::ErrorStatus copyFrom(const AcRxObject* other);
    // The base compares identity.
    virtual bool isEqualTo(const AcRxObject* other) const;
    // The base orders nothing: kNotOrderable.
    virtual AcRx::Ordering comparedTo(const AcRxObject* other) const;

    // True when the object's class is aClass or derives from it.
    bool isKindOf(const AcRxClass* aClass) const;

    // The protocol-extension object of the class protocolClass attached to this object's class
    // or one of its parents (through subQueryX); null when there is none.
    AcRxObject* queryX(const AcRxClass* protocolClass) const;
    // As queryX, but a missing extension ends the process through acrx_abort.
    AcRxObject* x(const AcRxClass* protocolClass) const;

    // Registers AcRxObject's class (the host does this when it starts).
    static void rxInit();

protected:
    AcRxObject() = default;
    AcRxObject(const AcRxObject&) = default;
    AcRxObject& operator=(const AcRxObject&) = default;

    virtual AcRxObject* subQueryX(const AcRxClass* protocolClass) const;
};

// Every user of AcRxObject gets its class and the ACRX_* class macros with it.
#include <acad/AcRxClass.h>
