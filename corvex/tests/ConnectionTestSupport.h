#pragma once
// Helpers of the connection tests: the fixture folder, a connected test entity holding two
// connection ends, and a fresh document per test.
#include "CorvexTestDocument.h"

#include "corvex/framework/QenAnschluss.h"

#include <filesystem>

// The folder of the connection fixtures (corvex/tests/fixtures).
std::filesystem::path connectionFixtures();

// An entity that files two connection ends, which have it as their parent.
class QenTestConnectedEntity : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(QenTestConnectedEntity);
    QenTestConnectedEntity();

    QenAnschluss& end(int i) { return m_ends[i]; }
    const QenAnschluss& end(int i) const { return m_ends[i]; }

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

private:
    QenAnschluss m_ends[2];
};

// A fresh document with the test entity's class registered.
class ConnectionDocumentTest : public CorvexDocumentTest {
protected:
    void SetUp() override;
};

// Loads the process-wide usage tables from the fixture folder and the built-in valid pairs
// (once per process, as the application does).
void loadConnectionTypes();
// The folder as the loaders take it: with a trailing separator.
CString folderText(const std::filesystem::path& folder);
