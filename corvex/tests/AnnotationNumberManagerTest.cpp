// Position-number managers: the scopes of a drawing, formatted numbers, the reactor that frees
// the number of an erased entity, and the manager's DWG record.
#include "ProjectDataFixture.h"

#include <mfc/CStringList.h>

#include <cstdint>

namespace {

using AnnotationNumberManagerTest = ProjectDataTest;

TEST_F(AnnotationNumberManagerTest, GetInstanceForCreatesTheScopeOnlyWhenAsked)
{
    EXPECT_EQ(qenDbNumberManager::getInstanceFor(db, CString(L"qenDbDuctPosNr1"), false), nullptr);
    EXPECT_TRUE(namedEntry(L"QEN_NUMBER_MANAGER_qenDbDuctPosNr1").isNull());
    qenDbNumberManager* manager = qenDbNumberManager::getInstanceFor(db, CString(L"qenDbDuctPosNr1"), true);
    ASSERT_NE(manager, nullptr);
    const AcDbObjectId id = manager->objectId();
    EXPECT_EQ(manager->getScope(), L"qenDbDuctPosNr1");
    EXPECT_EQ(manager->getPrefix(), L"Pos.");
    EXPECT_EQ(manager->getMainNrFormat(), L"%.3i");
    manager->close();
    EXPECT_EQ(namedEntry(L"QEN_NUMBER_MANAGER_qenDbDuctPosNr1"), id);
    manager = qenDbNumberManager::getInstanceFor(db, CString(L"qenDbDuctPosNr1"), AcDb::kForWrite);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->objectId(), id);
    manager->close();
    EXPECT_EQ(qenDbNumberManager::getInstanceFor(nullptr, CString(L"x"), true), nullptr);
}

TEST_F(AnnotationNumberManagerTest, FormattedNumbers)
{
    qenDbNumberManager* manager = qenDbNumberManager::getInstanceFor(db, CString(L"S"), AcDb::kForWrite);
    ASSERT_NE(manager, nullptr);
    const AcDbObjectId a = addLine(), b = addLine(), c = addLine();
    EXPECT_EQ(manager->getFormattedNumber(a), L"") << "no number yet";
    EXPECT_EQ(manager->numberThisEnt(a, 12, 0), 12);
    manager->numberThisEnt(b, 12, 3);
    manager->numberThisEnt(c, 7, 2);
    EXPECT_EQ(manager->getFormattedNumber(a), L"Pos.012");
    EXPECT_EQ(manager->getFormattedNumber(b), L"Pos.012.3");
    EXPECT_EQ(manager->getFormattedNumber(c), L"Pos.007.2");
    int mainNumber = 0, subNumber = 0;
    EXPECT_EQ(manager->getNumbers(b, mainNumber, subNumber), 1);
    EXPECT_EQ(mainNumber, 12);
    EXPECT_EQ(subNumber, 3);

    manager->setSubNrFormat(qenDbNumberManager::eSubNrLowerCase, L".%c");
    EXPECT_EQ(manager->getFormattedNumber(b), L"Pos.012.c");
    manager->setSubNrFormat(qenDbNumberManager::eSubNrUpperCase, L"-%c");
    EXPECT_EQ(manager->getFormattedNumber(b), L"Pos.012-C");
    manager->setSubNrFormat(static_cast<qenDbNumberManager::enSubNrFormatType>(5), L".%i");
    EXPECT_EQ(manager->getFormattedNumber(b), L"Pos.012");
    manager->setMainNrFormat(L"%i");
    EXPECT_EQ(manager->getFormattedNumber(a), L"Pos.12");

    // Renumbering keeps one entry.
    manager->numberThisEnt(a, 13, 0);
    EXPECT_EQ(manager->getFormattedNumber(a), L"Pos.13");
    manager->removeEnt(a);
    EXPECT_EQ(manager->getNumbers(a, mainNumber, subNumber), 0);
    manager->close();
}

TEST_F(AnnotationNumberManagerTest, HasNumbersListsTheScopesThatNumberTheEntity)
{
    const AcDbObjectId line = addLine(), other = addLine();
    for (const wchar_t* scope : {L"qenDbDuctPosNrA", L"qenDbDuctPosNrB", L"Elektro"}) {
        qenDbNumberManager* manager = qenDbNumberManager::getInstanceFor(db, CString(scope), AcDb::kForWrite);
        ASSERT_NE(manager, nullptr);
        if (std::wstring(scope) != L"qenDbDuctPosNrB")
            manager->numberThisEnt(line, 1, 0);
        manager->close();
    }
    CStringList scopes;
    EXPECT_EQ(qenDbNumberManager::hasNumbers(L"qenDbDuctPosNr*", line, scopes), 1);
    ASSERT_EQ(scopes.GetCount(), 1);
    EXPECT_EQ(scopes.GetHead(), L"qenDbDuctPosNrA");
    CStringList all;
    EXPECT_EQ(qenDbNumberManager::hasNumbers(L"*", line, all), 2) << "reactor entries are no managers";
    CStringList none;
    EXPECT_EQ(qenDbNumberManager::hasNumbers(L"*", other, none), 0);

    qenDbNumberManager* found = nullptr;
    CString scope;
    ASSERT_TRUE(qenDbNumberManager::findInstanceFor(found, scope, db, L"qenDbDuctPosNr*", AcDb::kForRead, 1));
    EXPECT_EQ(scope, L"qenDbDuctPosNrB");
    found->close();
    EXPECT_FALSE(qenDbNumberManager::findInstanceFor(found, scope, db, L"qenDbDuctPosNr*", AcDb::kForRead, 2));
    EXPECT_EQ(found, nullptr);
}

TEST_F(AnnotationNumberManagerTest, ErasingAnEntityFreesItsNumberThroughTheReactor)
{
    qenDbNumberManager* manager = qenDbNumberManager::getInstanceFor(db, CString(L"S"), AcDb::kForWrite);
    ASSERT_NE(manager, nullptr);
    const AcDbObjectId line = addLine();
    manager->numberThisEnt(line, 5, 0);
    manager->close();
    const AcDbObjectId reactorId = namedEntry(L"QEN_NUMBER_MANAGER_REACTOR_S");
    ASSERT_FALSE(reactorId.isNull());

    AcDbObject* entity = nullptr;
    ASSERT_EQ(acdbOpenObject(entity, line, AcDb::kForWrite), Acad::eOk);
    EXPECT_TRUE(entity->hasPersistentReactor(reactorId));
    ASSERT_EQ(entity->erase(), Acad::eOk);
    entity->close();

    manager = qenDbNumberManager::getInstanceFor(db, CString(L"S"), AcDb::kForRead);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->getFormattedNumber(line), L"");
    manager->close();
}

TEST_F(AnnotationNumberManagerTest, ManagerSurvivesSavingAndReading)
{
    qenDbNumberManager* manager = qenDbNumberManager::getInstanceFor(db, CString(L"S"), AcDb::kForWrite);
    ASSERT_NE(manager, nullptr);
    const AcDbObjectId managerId = manager->objectId();
    const AcDbObjectId a = addLine(), b = addLine();
    manager->numberThisEnt(a, 7, 2);
    manager->numberThisEnt(b, 8, 0);
    manager->setSubNrFormat(qenDbNumberManager::eSubNrUpperCase, L"/%c");
    manager->setNumberIncrement(10, 2);
    manager->close();

    auto read = saveAndRead();
    ASSERT_EQ(acdbOpenObject(manager, sameObjectIn(read.get(), managerId), AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(manager->fileVersion(), 3);
    EXPECT_EQ(manager->getScope(), L"S");
    EXPECT_EQ(manager->getFormattedNumber(sameObjectIn(read.get(), a)), L"Pos.007/B");
    EXPECT_EQ(manager->getFormattedNumber(sameObjectIn(read.get(), b)), L"Pos.008");
    manager->close();

    qenDbNumberManagerReactor* reactor = nullptr;
    EXPECT_EQ(acdbOpenObject(reactor, namedEntry(L"QEN_NUMBER_MANAGER_REACTOR_S", read.get()), AcDb::kForRead),
              Acad::eOk);
    if (reactor != nullptr)
        reactor->close();
}

TEST_F(AnnotationNumberManagerTest, Version1RecordsAreReadAndUnknownVersionsGive301)
{
    const AcDbObjectId line = addLine();
    HandMadeRecord record;
    AcDbDwgFiler& f = record.filer;
    f.writeInt32(1);
    f.writeString(std::wstring(L"Alt"));
    f.writeInt32(1);
    f.writeInt32(1);
    f.writeString(std::wstring(L"Nr."));
    f.writeString(std::wstring(L"!"));
    f.writeString(std::wstring(L"%i"));
    f.writeInt32(2);
    f.writeString(std::wstring(L".%i"));
    f.writeInt32(2);
    f.writeSoftPointerId(AcDbObjectId::kNull);  // skipped
    f.writeInt32(100);
    f.writeSoftPointerId(line);
    f.writeInt32(304);
    qenDbNumberManager manager;
    ASSERT_EQ(manager.dwgInFields(record.forReading()), Acad::eOk);
    EXPECT_EQ(manager.fileVersion(), 1);
    EXPECT_EQ(manager.getFormattedNumber(line), L"Nr.3.4!");

    for (std::int32_t version : {0, 4}) {
        HandMadeRecord bad;
        bad.filer.writeInt32(version);
        qenDbNumberManager refused;
        EXPECT_EQ(refused.dwgInFields(bad.forReading()), Acad::eMakeMeProxy) << version;
    }
    EXPECT_STREQ(qenDbNumberManager::desc()->dxfName(), L"QENDBNUMBERMANAGER");
    EXPECT_STREQ(qenDbNumberManagerReactor::desc()->dxfName(), L"QENDBNUMBERMANAGERREACTOR");
}

}  // namespace
