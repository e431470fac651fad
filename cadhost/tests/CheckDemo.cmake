# Runs `PROGRAM --demo --out OUT` and checks what the demo reports and leaves behind.
# EXPECT=ok: exit code 0, the drawing read back with the saved object count, the SVG written and
# both files in OUT; then check_demo_files.py checks the sections, the layout, the pictures and
# the exchange files. EXPECT=fail: exit code 4 (the demo failed) and the reason printed.
foreach(var PROGRAM OUT EXPECT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CheckDemo: ${var} not set")
  endif()
endforeach()

execute_process(COMMAND "${PROGRAM}" --demo --out "${OUT}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")

if(EXPECT STREQUAL "fail")
  if(NOT rc EQUAL 4 OR NOT out MATCHES "Demo failed: ")
    message(FATAL_ERROR "expected the demo to fail with exit code 4, got ${rc}")
  endif()
  return()
endif()

if(NOT rc EQUAL 0)
  message(FATAL_ERROR "exit code ${rc}")
endif()
if(err MATCHES "left class")
  message(FATAL_ERROR "a module left classes behind when it unloaded")
endif()
if(NOT out MATCHES "Saved [^\n]*demo\\.dwg: ([0-9]+) objects")
  message(FATAL_ERROR "no save reported")
endif()
set(saved "${CMAKE_MATCH_1}")
if(NOT out MATCHES "Read back into a second document: ([0-9]+) objects, same object count as saved")
  message(FATAL_ERROR "no read-back with the same object count reported")
endif()
if(NOT CMAKE_MATCH_1 EQUAL saved)
  message(FATAL_ERROR "read back ${CMAKE_MATCH_1} objects, saved ${saved}")
endif()
# The multi-text is not kept in the file: the drawing read back has the other forty, the titles
# of the ten areas and the drainage run's fourteen parts.
if(NOT out MATCHES "SVG written: [^\n]*demo\\.svg \\(64 model-space entities")
  message(FATAL_ERROR "no SVG of the sixty-four model-space entities reported")
endif()
if(NOT out MATCHES "SVG written: [^\n]*demo\\.svg \\([0-9]+ model-space entities, ([0-9]+) primitives")
  message(FATAL_ERROR "no primitive count of demo.svg reported")
endif()
set(all_primitives "${CMAKE_MATCH_1}")
# One SVG per registered view with only that view on: each draws less than the whole drawing.
foreach(view A_Koerper B_Daemmung I_Anschlusspfeile G_Stroemungsrichtung S_Innenleben M_RohrAchsen P_Bezugskanten S_ManuDetail)
  if(NOT out MATCHES "View SVG written: [^\n]*demo-${view}\\.svg \\(only view ${view} on: ([0-9]+) primitives")
    message(FATAL_ERROR "no SVG of the view ${view} reported")
  endif()
  if(NOT CMAKE_MATCH_1 LESS all_primitives)
    message(FATAL_ERROR "the view ${view} alone drew ${CMAKE_MATCH_1} primitives, not fewer than the ${all_primitives} of every view")
  endif()
  file(READ "${OUT}/demo-${view}.svg" view_svg)
  if(NOT view_svg MATCHES "</svg>")
    message(FATAL_ERROR "${OUT}/demo-${view}.svg is not an SVG document")
  endif()
endforeach()
# The drainage run: its three basins and the six pipes, two tees and three bends the engine left
# are compared with their joints (14), and its pipe parts once more with the pipes' own fields (11).
if(NOT out MATCHES "Drainage run \\(pipe connection engine\\): 3 of 3 basins joined to the foul-water pipe \\(0 failed\\) with 2 tees, 3 bends and 6 pipes")
  message(FATAL_ERROR "no drainage run of the three basins with two tees, an end bend and its two turns reported")
endif()
if(NOT out MATCHES "Compared 55 module objects: equal to those saved")
  message(FATAL_ERROR "the drainage run's fourteen parts with their joints, its eleven pipe parts, the three ducts, the reducer, the bend, the transition to round, the round duct and tee, the silencer, the fan, the six pipe parts, the flange and blind flange, the hose, the five cable-tray parts, the area marker, the heating-circuit area, the info marker, the multi-text, the VDI product and the VDI connection were not compared after reading back")
endif()
foreach(kind qenDbNetComponent qenDbLabel AcDbAnschluss qenDbDuct qenDbContourArea qenDbMarkerArea AcDbTable qenDbPipeArea
             qenDbInfoEntity qenDbBemassung qenDbRohr qenDbTStueck qenDbUebergang qenDbCableTray qenDbVariant
             qenDbFlansch qenDbEndbauteil qenDbFlexRohr qenDbVdiEntity qenDbVdiAnschluss)
  if(NOT out MATCHES "${kind} drew [1-9][0-9]* primitives")
    message(FATAL_ERROR "the ${kind} drew nothing")
  endif()
endforeach()
# The rectangular run (the wide first duct, the reducer, two ducts, the bend and the transition to
# round) draws its bodies (a shell each, the bend swept about its centre; the fittings their end
# rings and outline lines), the first duct's two cut-outs, seen head-on from the top, their shadow
# symbols from the symbol drawings beside the modules, reference edges and the first duct's 30 mm
# insulation (around the duct, at its two ends and around each cut-out). The round duct and the tee
# that continue it from the transition's outlet add their bodies, outlines and axes, the round
# duct's insulation and the tee's cap on its run end. The arrows are those of the three free ends:
# the first duct's start and the tee's two.
if(NOT out MATCHES "qenDbDuct drew ([0-9]+) primitives" OR NOT CMAKE_MATCH_1 EQUAL 112)
  message(FATAL_ERROR "the ducts drew ${CMAKE_MATCH_1} primitives, not the 112 of their bodies, shadows, cap, arrows, reference edges, axes and insulation")
endif()
# The three straight pipes draw their bodies (a tube and its two wall rings each) and axes, the
# first one its insulation (a tube and two end rings), besides the arrows of the run's free first
# pipe end (four polygons); the last pipe ends at the reducer. The drainage run's six pipes add 28
# of their bodies, axes and the arrows of the run's one free end.
if(NOT out MATCHES "qenDbRohr drew ([0-9]+) primitives" OR NOT CMAKE_MATCH_1 EQUAL 47)
  message(FATAL_ERROR "the pipes drew ${CMAKE_MATCH_1} primitives, not the 19 of the run's bodies, axes, insulation and the free-end arrows and the 28 of the drainage run")
endif()
# The reducer at the end of the run draws its cone, the wall ring of its free thin-walled end and
# its axis, besides the arrows of that end (four polygons).
if(NOT out MATCHES "qenDbUebergang drew ([0-9]+) primitives" OR NOT CMAKE_MATCH_1 EQUAL 7)
  message(FATAL_ERROR "the reducer drew ${CMAKE_MATCH_1} primitives, not the 7 of its cone, wall ring, axis and free-end arrows")
endif()
# The flange on the tee's branch draws its detailed body (the raised face's ring and cylinder, the
# plate with its 8 bolt holes and two rings, the hub's cone and the neck) and its axis; the blind
# flange on it its raised face (ring and cylinder) and plate (cylinder, ring and closing disc) and
# its axis.
if(NOT out MATCHES "qenDbFlansch drew ([0-9]+) primitives" OR NOT CMAKE_MATCH_1 EQUAL 16)
  message(FATAL_ERROR "the flange drew ${CMAKE_MATCH_1} primitives, not the 16 of its sections, bolt holes and axis")
endif()
if(NOT out MATCHES "qenDbEndbauteil drew ([0-9]+) primitives" OR NOT CMAKE_MATCH_1 EQUAL 6)
  message(FATAL_ERROR "the blind flange drew ${CMAKE_MATCH_1} primitives, not the 6 of its discs and axis")
endif()
# The hose draws its axis along the run (three arcs and four lines), its body (four pieces, each a
# tube with its two wall rings, and three bends), its insulation around the same run (four tubes,
# three bends and two end rings), besides the arrows of its two free ends (four polygons each).
if(NOT out MATCHES "qenDbFlexRohr drew ([0-9]+) primitives" OR NOT CMAKE_MATCH_1 EQUAL 39)
  message(FATAL_ERROR "the hose drew ${CMAKE_MATCH_1} primitives, not the 39 of its axis, body, insulation and free-end arrows")
endif()
# The five cable-tray parts draw their bodies (a shell each: the first tray's with the cut-out's
# hole, the bend's segments, the tee's corner arcs) and their reference edges (one line each, two
# through the bend's corner), the cut-out, seen head-on from the top, its shadow symbol (one block
# of five lines: 11 primitives), and the arrows of their free ends (the first tray's start, the
# tee's run end and branch) and of the cut-out, four polygons each.
if(NOT out MATCHES "qenDbCableTray drew ([0-9]+) primitives" OR NOT CMAKE_MATCH_1 EQUAL 38)
  message(FATAL_ERROR "the cable trays drew ${CMAKE_MATCH_1} primitives, not the 38 of their bodies, reference edges, shadow and arrows")
endif()
# The silencer draws through its views: the flow symbol's block (3: the reference, the block and
# its line), the body pipe's shell and its two silhouette lines, its two connection bodies (a ring
# and a line each), the insulation's shell and its two silhouette lines, its axis, its reference
# edge and the arrows of its two free ends (four polygons each): 23. The fan beside it draws its
# symbol pipe's block in place of the body pipe and no insulation: 23 as well.
if(NOT out MATCHES "qenDbVariant drew ([0-9]+) primitives" OR NOT CMAKE_MATCH_1 EQUAL 46)
  message(FATAL_ERROR "the silencer and the fan drew ${CMAKE_MATCH_1} primitives, not the 46 of their flow symbols, bodies, connection bodies, insulation, axes, reference edges and free-end arrows")
endif()
# The take-off of the eight duct parts by the DIN rules: the article ducts are not billed by
# surface, the reducer, the bend and the transition at the fittings' minimum of 1 m2; 3.8 m of
# rectangular straight duct and the round duct over-measured to the tee's centre, 1.75 m.
if(NOT out MATCHES "Duct take-off \\(DIN\\) of 8 parts: 3\\.00 m2 billed, 5\\.550 m of duct")
  message(FATAL_ERROR "no duct take-off of the eight parts reported")
endif()
# Only the wide first duct reaches the drawing's divider-plate spacing of 600 mm.
if(NOT out MATCHES "\n  L K_600x200: [^\n]*remarks \"[^\n]*hat Trennblech\"")
  message(FATAL_ERROR "the wide first duct has no divider plate in its take-off")
endif()
string(REGEX MATCHALL "hat Trennblech" plates "${out}")
list(LENGTH plates plate_count)
if(NOT plate_count EQUAL 1)
  message(FATAL_ERROR "${plate_count} duct parts have a divider plate, not the one wide duct")
endif()
if(NOT out MATCHES "\n  BS K_400x200: L 0, 0\\.94 m2 billed 1\\.00 m2 \\(F1\\), 1\\.000 St\\.")
  message(FATAL_ERROR "the bend's take-off row is missing")
endif()
# The transition from the rectangular run to the round duct DN 200 (a round outlet of the
# rectangular transition family).
if(NOT out MATCHES "\n  RS R_200 mm: L 300, [^\n]*\"Rohrübergang, symmetrisch,  400x200/200, l=300\"")
  message(FATAL_ERROR "the take-off row of the transition to round is missing")
endif()
# The equipment's take-off and the data rows of format 1: 21 fields of each duct part and of the
# tee's end cap, 23 of each equipment item.
if(NOT out MATCHES "Equipment take-off \\(DIN\\):\n  RSD R_250 mm: L 1000, insulation 30 mm 0\\.97 m2\n  RVE R_250 mm: L 600, insulation 0 mm 0\\.00 m2")
  message(FATAL_ERROR "the take-off of the silencer and the fan is missing")
endif()
if(NOT out MATCHES "\n  \"\";\"BS\";1;0\\.00;200\\.00;400\\.00;0\\.00;0\\.00;0\\.00;0\\.00;90\\.00;0\\.00;0\\.00;0\\.00;100\\.00;0\\.00;0\\.00;\"\";\"\";\"\";\"\";\"Bogen, symmetrisch\"")
  message(FATAL_ERROR "the bend's data row is missing")
endif()
if(NOT out MATCHES "\n  \"BO1\";\"RBO\";1;0\\.00;0\\.00;0\\.00;0\\.00;200\\.00;")
  message(FATAL_ERROR "the data row of the round cap on the tee's run end is missing")
endif()
if(NOT out MATCHES "\n  \"\";\"RTG\";1;600\\.00;0\\.00;0\\.00;0\\.00;200\\.00;200\\.00;160\\.00;")
  message(FATAL_ERROR "the round tee's data row is missing")
endif()
if(NOT out MATCHES "\n  \"\";\"RVE\";1;600;0;0;0;250;;;;;;;;;;;\"\";\"\";\"\";\"\";\"Rohrventilator DN 250\"")
  message(FATAL_ERROR "the fan's data row is missing")
endif()
# The attribute table over the eight duct parts grouped by element type: four rows.
if(NOT out MATCHES "Attribute table \"[^\"]+\" in model space: 4 rows x 3 columns over 8 ducts")
  message(FATAL_ERROR "no attribute table reported")
endif()
# The cable trays' take-off beside the ducts': the three straight trays of 2000, 900 and 2000 mm
# and the two fittings, each billed at least its group's minimum of 1 m2.
if(NOT out MATCHES "Cable-tray take-off of 5 parts: [0-9.]+ m2 billed, 4\\.900 m of straight tray")
  message(FATAL_ERROR "no cable-tray take-off of the five parts reported")
endif()
if(NOT out MATCHES "\n  BS 300x60: L 0, [0-9.]+ m2 billed 1\\.00 m2 \\(F1\\)")
  message(FATAL_ERROR "the cable-tray bend's take-off row is missing")
endif()
if(NOT EXISTS "${OUT}/demo.dwg")
  message(FATAL_ERROR "${OUT}/demo.dwg missing")
endif()
file(READ "${OUT}/demo.svg" svg)
if(NOT svg MATCHES "<svg " OR NOT svg MATCHES "</svg>")
  message(FATAL_ERROR "${OUT}/demo.svg is not an SVG document")
endif()

file(WRITE "${OUT}/demo-output.txt" "${out}")
execute_process(COMMAND /usr/bin/python3 "${CMAKE_CURRENT_LIST_DIR}/check_demo_files.py" "${OUT}"
                        "${OUT}/demo-output.txt" "${PROGRAM}"
                RESULT_VARIABLE files_rc OUTPUT_VARIABLE files_out ERROR_VARIABLE files_err)
if(NOT files_rc EQUAL 0)
  message(FATAL_ERROR "the demo's files:\n${files_out}${files_err}")
endif()
