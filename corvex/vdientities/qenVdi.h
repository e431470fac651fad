#pragma once
// Kinds of the VDI product entities' elements. enType values 5 to 33 follow the geometry codes
// (5 TRAN ... 33 RURH); 0 to 4 have no meaning of their own.
namespace qenVdi {

enum enType : int {
    eSTRE = 0,
    eKREI = 1,
    eBOGN = 2,
    eSPLN = 3,
    eEBEN = 4,
    eTRAN = 5,
    eROTA = 6,
    eALBK = 7,
    eQUAD = 8,
    eDREI = 9,
    eVKNT = 10,
    eZYLI = 11,
    eKEGL = 12,
    eKUGL = 13,
    eTOBO = 14,
    eTOBU = 15,
    eREKA = 16,
    eREKU = 17,
    eREKB = 18,
    eREKT = 19,
    eREKH = 20,
    eREOV = 21,
    eRERU = 22,
    eTRKA = 23,
    eTRKU = 24,
    eOVKA = 25,
    eOVKU = 26,
    eOVKB = 27,
    eOVRU = 28,
    eRURO = 29,
    eRURU = 30,
    eRURR = 31,
    eRURB = 32,
    eRURH = 33,
    eTextString = 34,
    eWIED = 35,
    eRFER = 36,
    eInvalid = 37
};

// How a child combines with its parent's body.
enum enChildType : int {
    eChildNegative = 0,  // subtracted
    eChildPositive = 1   // united
};

enum enUsageType : int {
    eUsageDefinition = 0,  // used by other elements
    eUsageGeometry = 1     // drawn
};

}  // namespace qenVdi
