// Writes the reader's outside fixtures with web-ifc: one small building (two storeys, walls, a
// slab, a door in an opening, a space, materials with a layer set, names with umlauts) in
// IFC2X3 and in IFC4, through CreateModel, WriteLine and SaveModel.
// Run: NODE_PATH=build/node/node_modules node corvex/tests/ifc/make-webifc-fixtures.js
const fs = require("fs");
const path = require("path");
const WebIFC = require("web-ifc");

function build(api, schemaName) {
    const ifc4 = schemaName === "IFC4";
    const S = WebIFC[schemaName];
    const m = api.CreateModel({schema: WebIFC.Schemas[schemaName]});
    let guidCount = 0;
    const guid = () => new S.IfcGloballyUniqueId(("0Qentar" + String(++guidCount).padStart(4, "0")).padEnd(22, "x"));
    const put = (o) => { api.WriteLine(m, o); return new WebIFC.Handle(o.expressID); };
    const label = (t) => new S.IfcLabel(t);
    const len = (v) => new S.IfcLengthMeasure(v);
    const point = (x, y, z) => put(new S.IfcCartesianPoint([len(x), len(y), len(z)]));
    const dir = (x, y, z) => put(new S.IfcDirection([new S.IfcReal(x), new S.IfcReal(y), new S.IfcReal(z)]));
    const axes = (x, y, z) => put(new S.IfcAxis2Placement3D(point(x, y, z), null, null));
    const place = (parent, x, y, z) => put(new S.IfcLocalPlacement(parent, axes(x, y, z)));

    const unit = ifc4 ? put(new S.IfcSIUnit(S.IfcUnitEnum.LENGTHUNIT, S.IfcSIPrefix.MILLI, S.IfcSIUnitName.METRE))
                      : put(new S.IfcSIUnit(null, S.IfcUnitEnum.LENGTHUNIT, S.IfcSIPrefix.MILLI, S.IfcSIUnitName.METRE));
    const units = put(new S.IfcUnitAssignment([unit]));
    const context = put(new S.IfcGeometricRepresentationContext(null, label("Model"), new S.IfcDimensionCount(3),
                                                                new S.IfcReal(1e-5), axes(0, 0, 0), dir(0, 1, 0)));
    const project = put(new S.IfcProject(guid(), null, label("Haus S\u00fcd"), null, null, null, null, [context], units));
    const composition = S.IfcElementCompositionEnum.ELEMENT;
    const sitePlace = place(null, 0, 0, 0);
    const site = put(new S.IfcSite(guid(), null, label("Grundst\u00fcck"), null, null, sitePlace, null, null,
                                   composition, null, null, null, null, null));
    const buildingPlace = place(sitePlace, 0, 0, 0);
    const building = put(new S.IfcBuilding(guid(), null, label("Geb\u00e4ude"), null, null, buildingPlace, null, null,
                                           composition, null, null, null));
    const storeyPlaces = [place(buildingPlace, 0, 0, 0), place(buildingPlace, 0, 0, 3000)];
    const storeys = [
        put(new S.IfcBuildingStorey(guid(), null, label("Erdgescho\u00df"), null, null, storeyPlaces[0], null, null,
                                    composition, len(0))),
        put(new S.IfcBuildingStorey(guid(), null, label("Obergeschoss"), null, null, storeyPlaces[1], null, null,
                                    composition, null)),
    ];
    const wall = (name, x) => ifc4
        ? put(new S.IfcWall(guid(), null, label(name), null, null, place(storeyPlaces[0], x, 0, 0), null, null,
                            S.IfcWallTypeEnum.SOLIDWALL))
        : put(new S.IfcWallStandardCase(guid(), null, label(name), null, null, place(storeyPlaces[0], x, 0, 0), null,
                                        null));
    const walls = [wall("Au\u00dfenwand", 0), wall("Innenwand", 5000), wall("Wand Obergeschoss", 0)];
    const slab = put(new S.IfcSlab(guid(), null, label("Decke"), null, null, place(storeyPlaces[1], 0, 0, 0), null, null,
                                   S.IfcSlabTypeEnum.FLOOR));
    const opening = ifc4
        ? put(new S.IfcOpeningElement(guid(), null, label("\u00d6ffnung"), null, null, place(storeyPlaces[0], 1000, 0, 0),
                                      null, null, S.IfcOpeningElementTypeEnum.OPENING))
        : put(new S.IfcOpeningElement(guid(), null, label("\u00d6ffnung"), null, null, place(storeyPlaces[0], 1000, 0, 0),
                                      null, null));
    const door = ifc4
        ? put(new S.IfcDoor(guid(), null, label("T\u00fcr"), null, null, place(storeyPlaces[0], 1000, 0, 0), null, null,
                            len(2100), len(900), null, null, null))
        : put(new S.IfcDoor(guid(), null, label("T\u00fcr"), null, null, place(storeyPlaces[0], 1000, 0, 0), null, null,
                            len(2100), len(900)));
    const space = ifc4
        ? put(new S.IfcSpace(guid(), null, label("K\u00fcche"), null, null, place(storeyPlaces[0], 0, 0, 0), null, null,
                             composition, S.IfcSpaceTypeEnum.INTERNAL, null))
        : put(new S.IfcSpace(guid(), null, label("K\u00fcche"), null, null, place(storeyPlaces[0], 0, 0, 0), null, null,
                             composition, S.IfcInternalOrExternalEnum.INTERNAL, null));

    const concrete = ifc4 ? put(new S.IfcMaterial(label("Beton"), null, null)) : put(new S.IfcMaterial(label("Beton")));
    const plaster = ifc4 ? put(new S.IfcMaterial(label("Kalkputz \u00e4u\u00dfen"), null, null))
                         : put(new S.IfcMaterial(label("Kalkputz \u00e4u\u00dfen")));
    const layer = (material, thickness) => ifc4
        ? put(new S.IfcMaterialLayer(material, new S.IfcNonNegativeLengthMeasure(thickness), null, null, null, null, null))
        : put(new S.IfcMaterialLayer(material, new S.IfcPositiveLengthMeasure(thickness), null));
    const layers = [layer(concrete, 240), layer(plaster, 15)];
    const layerSet = ifc4 ? put(new S.IfcMaterialLayerSet(layers, label("Wand 255"), null))
                          : put(new S.IfcMaterialLayerSet(layers, label("Wand 255")));

    const rel = (ctor, ...args) => put(new ctor(guid(), null, null, null, ...args));
    rel(S.IfcRelAggregates, project, [site]);
    rel(S.IfcRelAggregates, site, [building]);
    rel(S.IfcRelAggregates, building, storeys);
    rel(S.IfcRelAggregates, storeys[0], [space]);
    rel(S.IfcRelContainedInSpatialStructure, [walls[0], walls[1], door], storeys[0]);
    rel(S.IfcRelContainedInSpatialStructure, [walls[2], slab], storeys[1]);
    rel(S.IfcRelVoidsElement, walls[0], opening);
    rel(S.IfcRelFillsElement, opening, door);
    rel(S.IfcRelAssociatesMaterial, [walls[0], walls[1], walls[2]], layerSet);
    rel(S.IfcRelAssociatesMaterial, [slab], concrete);
    const saved = api.SaveModel(m);
    api.CloseModel(m);
    return Buffer.from(saved);
}

async function main() {
    const api = new WebIFC.IfcAPI();
    await api.Init();
    const out = path.join(__dirname, "fixtures");
    fs.mkdirSync(out, {recursive: true});
    for (const schema of ["IFC2X3", "IFC4"])
        fs.writeFileSync(path.join(out, `webifc-${schema.toLowerCase()}.ifc`), build(api, schema));
}

main().catch((e) => { console.error(e); process.exit(1); });
