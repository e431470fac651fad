#pragma once
// The host's list of custom object-snap modes. A mode is added once (by address) and found by
// its global mode string (case ignored); an added mode starts active. The glyph size is the
// side of the snap marker in pixels, which glyphs scale themselves by.
#include <acad/AcRx.h>
#include <acad/AcadErrorStatus.h>

#include <vector>

class AcDbCustomOsnapMode;

class ACAD_API AcDbCustomOsnapManager {
public:
    static constexpr int kDefaultGlyphSize = 5;

    // eInvalidInput for null or a mode whose global string is empty; eDuplicateKey for a mode
    // (or another mode of the same global string) already added.
    Acad::ErrorStatus addCustomOsnapMode(AcDbCustomOsnapMode* mode);
    // eKeyNotFound when the mode was not added.
    Acad::ErrorStatus removeCustomOsnapMode(AcDbCustomOsnapMode* mode);
    // eKeyNotFound for an unknown global mode string.
    Acad::ErrorStatus activateOsnapMode(const ACHAR* globalModeString);
    Acad::ErrorStatus deactivateOsnapMode(const ACHAR* globalModeString);
    bool modeIsActive(const ACHAR* globalModeString) const;
    int osnapGlyphSize() const { return m_glyphSize; }
    // At least 1 pixel; eInvalidInput otherwise.
    Acad::ErrorStatus setOsnapGlyphSize(int pixels);

    // The added modes in adding order, and the active ones among them.
    std::vector<AcDbCustomOsnapMode*> modes() const;
    std::vector<AcDbCustomOsnapMode*> activeModes() const;

private:
    struct Entry {
        AcDbCustomOsnapMode* mode;
        bool active;
    };
    Entry* find(const ACHAR* globalModeString);
    const Entry* find(const ACHAR* globalModeString) const;

    std::vector<Entry> m_entries;
    int m_glyphSize = kDefaultGlyphSize;
};

// The process-wide manager.
ACAD_API AcDbCustomOsnapManager* acdbCustomOsnapManager();
