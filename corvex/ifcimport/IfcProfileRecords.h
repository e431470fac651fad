#pragma once
// Records of the profiles that extrusions sweep.
#include "corvex/ifcimport/IfcInstance.h"

class IfcAxis2Placement2D;
class IfcCurve3d;

class CORVEX_API IfcProfileDefinition : public IfcInstance {
public:
    // Whether the profile can be turned into geometry.
    virtual bool isValid() const = 0;
    // Whether its outline holds circular pieces.
    virtual bool hasArcs() const = 0;

    int ProfileType = 1;  // 0 curve, 1 area
    CString ProfileName;
};

class CORVEX_API IfcParametrizedProfileDef : public IfcProfileDefinition {
public:
    IfcAxis2Placement2D* Position = nullptr;
};

class CORVEX_API IfcRectangleProfileDef : public IfcParametrizedProfileDef {
public:
    IFC_CONCRETE_RECORD
    bool isValid() const override { return XDim > 0.0 && YDim > 0.0 && Position != nullptr; }
    bool hasArcs() const override { return false; }
    double XDim = 0.0;
    double YDim = 0.0;
};

class CORVEX_API IfcCircleProfileDef : public IfcParametrizedProfileDef {
public:
    IFC_CONCRETE_RECORD
    bool isValid() const override { return Radius > 0.0 && Position != nullptr; }
    bool hasArcs() const override { return true; }
    double Radius = 0.0;
};

class CORVEX_API IfcArbitraryClosedProfileDef : public IfcProfileDefinition {
public:
    IFC_CONCRETE_RECORD
    // The outer curve is set and has its curve.
    bool isValid() const override;
    bool hasArcs() const override;
    IfcCurve3d* OuterCurve = nullptr;
};

class CORVEX_API IfcArbitraryProfileDefWithVoids : public IfcArbitraryClosedProfileDef {
public:
    IFC_CONCRETE_RECORD
    // The outer curve is set and there is at least one inner curve.
    bool isValid() const override;
    std::vector<IfcCurve3d*> InnerCurves;
};

class CORVEX_API IfcCompositeProfileDef : public IfcProfileDefinition {
public:
    IFC_CONCRETE_RECORD
    bool isValid() const override { return !Profiles.empty(); }
    bool hasArcs() const override;
    std::vector<IfcProfileDefinition*> Profiles;  // at least two when parsed
    CString Label;
};
