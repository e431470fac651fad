#pragma once
// Layouts: the plot settings of a sheet and the layout of a space. A drawing's layouts live in
// the named-object dictionary under "ACAD_LAYOUT", keyed by their names; a new drawing holds
// "Model" (the model space) and "Layout1" (the paper space).
#include <acad/AcDbObject.h>

#include <string>

class ACAD_API AcDbPlotSettings : public AcDbObject {
public:
  ACRX_DECLARE_MEMBERS(AcDbPlotSettings);
  enum PlotPaperUnits { kInches = 0, kMillimeters = 1, kPixels = 2 };

  AcDbPlotSettings();
  ~AcDbPlotSettings() override;

  // Paper units per drawing units of the plot (1:1 by default). Both above 0, else
  // eInvalidInput.
  Acad::ErrorStatus getCustomPrintScale(double& numerator, double& denominator) const;
  Acad::ErrorStatus setCustomPrintScale(double numerator, double denominator);
  // Millimetres by default; a value outside the enum is eInvalidInput.
  PlotPaperUnits plotPaperUnits() const;
  Acad::ErrorStatus setPlotPaperUnits(PlotPaperUnits units);

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

private:
  double m_numerator = 1.0;
  double m_denominator = 1.0;
  PlotPaperUnits m_units = kMillimeters;
};

class ACAD_API AcDbLayout : public AcDbPlotSettings {
public:
  ACRX_DECLARE_MEMBERS(AcDbLayout);
  AcDbLayout();
  ~AcDbLayout() override;

  // The name shown on its tab; an empty or null name is eInvalidInput.
  Acad::ErrorStatus getLayoutName(const ACHAR*& name) const;
  Acad::ErrorStatus setLayoutName(const ACHAR* name);
  int getTabOrder() const;
  void setTabOrder(int order);
  // The space the layout shows.
  AcDbObjectId getBlockTableRecordId() const;
  Acad::ErrorStatus setBlockTableRecordId(const AcDbObjectId& id);
  // The viewport entity current in the layout (CVPORT); null when none was made current.
  AcDbObjectId currentViewportId() const;
  Acad::ErrorStatus setCurrentViewportId(const AcDbObjectId& id);

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

private:
  std::wstring m_name;
  int m_tabOrder = 0;
  AcDbObjectId m_block;
  AcDbObjectId m_currentViewport;
};
