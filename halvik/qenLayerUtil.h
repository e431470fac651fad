#pragma once
// Layers of a drawing: creating, finding, renaming and changing them, showing and hiding them for
// the whole drawing or one viewport, and matching their names by wildcard.
//
// Layer state bits (the flags of addLayer and modifyLayer): 1 off, 2 frozen, 4 locked, 8 frozen
// by default in new viewports. Results of int functions are 1 (done) and 0. Nothing throws;
// every object opened is closed again.
//
// Hiding layers that carry insertions of external references: turning such a layer off would
// leave the reference's own layers visible, so callers note those layers first
// (beforeEnsureVisibility with mode 0), hide (ensureLayerVisibility with mode 0; noted layers are
// frozen, others only turned off) and forget the noted layers afterwards (any other mode).
// The noted layers and the regeneration flag are module state: main thread only.
#include "halvik/HalvikExport.h"

#include <acad/AcCmColor.h>
#include <acad/AcDbEntityTypes.h>
#include <acad/AcDbObjectId.h>
#include <mfc/CString.h>
#include <mfc/CStringArray.h>

class AcDbDatabase;

class HALVIK_API qenLayerUtil {
public:
    enum LayerState { kOff = 1, kFrozen = 2, kLocked = 4, kFrozenInNewViewports = 8 };
    // determineLayerVisibility's answers.
    enum Visibility { kAllVisible = 1, kAllHidden = 2, kMixed = 3, kNoLayers = 4 };

    // Adds the layer (an empty name means "0") with the linetype (loaded from "acadiso.lin" when
    // the drawing lacks it, else "CONTINUOUS"), the line weight (default -3 becomes 0.25 mm), the
    // colour and the state bits; an existing layer keeps colour, linetype and weight and only
    // loses the states whose bits are clear. With makeCurrent it becomes the current layer.
    static int addLayer(const wchar_t* name, const wchar_t* linetype, AcDb::LineWeight lineWeight,
        const AcCmColor& color, bool makeCurrent, int stateBits, AcDbDatabase* database);
    // Changes an existing layer: the states from bits 0 or above, the colour unless it is none,
    // the linetype (the named one when the drawing has it, otherwise "CONTINUOUS"), the line
    // weight unless -3. 0 when there is nothing to change (no linetype, weight 0, colour none,
    // negative bits) or no such layer.
    static int modifyLayer(const wchar_t* name, const wchar_t* linetype, AcDb::LineWeight lineWeight,
        const AcCmColor& color, int stateBits, AcDbDatabase* database);

    // The entity's layer; null when the entity cannot be opened.
    static AcDbObjectId getLayerId(AcDbObjectId entityId);
    // The layer of the working database (see the next form).
    static AcDbObjectId getLayerId(const wchar_t* name, int colorIndex);
    // The layer's id; a missing layer is created (getOrCreateLayerId) when colorIndex is below
    // 256. Null otherwise and on every failure.
    static AcDbObjectId getLayerId(const wchar_t* name, AcDbDatabase* database, int colorIndex);
    // The layer's id, a missing layer added with linetype "CONTINUOUS" and the colour index.
    static AcDbObjectId getOrCreateLayerId(const wchar_t* name, int colorIndex, AcDbDatabase* database);

    // A layer's name, or the name of an entity's layer; empty otherwise.
    static CString getLayername(AcDbObjectId objectId);
    // The name of the database's current layer; empty when it cannot be opened.
    static CString getCurLayer(AcDbDatabase* database);
    // Moves the entity (and its sub-entities) to the layer; hidden layers are refused.
    static int setLayerId(AcDbObjectId entityId, AcDbObjectId layerId);
    // Moves an entity to the layer of that name, or renames a layer.
    static int setLayername(AcDbObjectId objectId, const wchar_t* name);
    // 1 when every character is a letter a-z, A-Z, a German umlaut or sharp s, a digit, '-', '_',
    // '.', a space, or (allowBackslash) '\'. The empty name is valid.
    static int checkValidName(const wchar_t* name, bool allowBackslash);

    // The layers of the working database (table order) whose names match the host's wildcard
    // pattern; the array is emptied first.
    static void getAllMatchingLayers(AcDbObjectIdArray& layerIds, const wchar_t* pattern);
    static void getAllMatchingLayers(CStringArray& layerNames, const wchar_t* pattern);

    // Whether the layers are seen in the viewport (not frozen there, not off, not frozen):
    // a Visibility value.
    static int determineLayerVisibility(const AcDbObjectIdArray& layerIds, AcDbObjectId viewportId);
    static int determineLayerVisibility(const wchar_t* pattern, AcDbObjectId viewportId);

    // Mode 0 notes the layers of the drawing's external-reference insertions and the given
    // layers; any other mode forgets all noted layers.
    static void beforeEnsureVisibility(int mode, AcDbDatabase* database, const AcDbObjectIdArray& layerIds);
    // Whether the layer is noted (by id, or by the name of its record).
    static bool isNotedLayer(AcDbObjectId layerId);
    // Mode 0 hides, any other mode shows. With a viewport that opens for writing, hiding freezes
    // the layers in that viewport only, and showing thaws them there and then for the drawing.
    // Without one, hiding turns the layers off and freezes those that are noted (or all with
    // freezeAll); showing turns them on and thaws them.
    static void ensureLayerVisibility(
        int mode, const AcDbObjectIdArray& layerIds, AcDbObjectId viewportId, bool freezeAll);
    static void ensureLayerVisibility(int mode, AcDbObjectId layerId, AcDbObjectId viewportId, bool freezeAll);
    static void ensureLayerVisibility(int mode, const wchar_t* pattern, AcDbObjectId viewportId, bool freezeAll);
    // True when the last ensureLayerVisibility thawed a layer.
    static bool needRegen();
};
