#pragma once
// One dimension style: an entry of the dictionary "BEM_PARAMETER" (CQenBemDict), keyed by the
// style's name. Colours, arrow and text sizes, the rounding of the measured value, its
// decimals and unit mode, the overshoot and distances, and the flag of the current style.
// A new record takes its colours from the drawing variables "COLOR_025" (lines and arrows)
// and "TEXTFARBE" (texts), each 256 when missing.
//
// DWG record version 2, written as the word 302 before the fields; a record whose first Int32
// is below 300 is version 1 (that Int32 is the first colour, and the extension-line length,
// missing, is 5 x the overshoot). The application registers the class itself.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbObject.h>

class CORVEX_API CQenBemDictRecord : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(CQenBemDictRecord);

    enum ArrowKind { kTick = 0, kCircle = 1, kArrow = 2 };

    CQenBemDictRecord();
    ~CQenBemDictRecord() override;

    int extLineColor() const;
    void setExtLineColor(int color);
    int dimLineColor() const;
    void setDimLineColor(int color);
    int arrowColor() const;
    void setArrowColor(int color);
    int textColor() const;
    void setTextColor(int color);
    double arrowSize() const;
    void setArrowSize(double size);
    // The measured value is rounded to a multiple of it; 0: no rounding.
    double rounding() const;
    void setRounding(double step);
    int decimals() const;
    void setDecimals(int decimals);
    double textHeight() const;
    void setTextHeight(double height);
    // How far extension and dimension lines pass each other.
    double overshoot() const;
    void setOvershoot(double overshoot);
    double textDistance() const;
    void setTextDistance(double distance);
    int arrowKind() const;
    void setArrowKind(int kind);
    // 1: plain millimetres; 0: metres and centimetres with the last digit raised.
    int mmMode() const;
    void setMmMode(int mode);
    bool isAktuell() const;
    void setAktuell(bool current);
    double extLineLength() const;
    void setExtLineLength(double length);
    // The record version last read (2 in a new record).
    int version() const;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

private:
    int m_version = 2;
    std::int32_t m_extLineColor = 256;
    std::int32_t m_dimLineColor = 256;
    std::int32_t m_arrowColor = 256;
    std::int32_t m_textColor = 256;
    double m_arrowSize = 3.5;
    double m_rounding = 5.0;
    std::int32_t m_decimals = 1;
    double m_textHeight = 3.5;
    double m_overshoot = 1.0;
    double m_textDistance = 1.0;
    std::int32_t m_arrowKind = kCircle;
    std::int32_t m_mmMode = 0;
    bool m_aktuell = false;
    double m_extLineLength = 5.0;
};
