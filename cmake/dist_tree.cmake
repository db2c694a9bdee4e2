# Lays out the ready-to-run tree of the program: the program folder (the
# program, its resource library, the think programs, the start-up map, the
# pictures loaded from files, and its own folders) and, beside it, the folders
# the settings name by default (relative to the program folder's parent).
#
#   cmake -DDIST=<dir> -DSOURCE=<repository> -DBIN=<folder of the built exe and dll> -P dist_tree.cmake
#
# <dir>/korvan/ is the program folder; <dir>/map/ holds the shipped maps and
# scenarios.
foreach(var DIST SOURCE BIN)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "dist_tree.cmake needs -D${var}=")
  endif()
endforeach()

set(program ${DIST}/korvan)
file(MAKE_DIRECTORY ${program} ${program}/save ${program}/qe2open ${program}/help)
foreach(folder run real realbg chime map fire)
  file(MAKE_DIRECTORY ${DIST}/${folder})
endforeach()

foreach(name korvan.exe JTLibR.dll)
  if(EXISTS ${BIN}/${name})
    file(COPY ${BIN}/${name} DESTINATION ${program})
  endif()
endforeach()
file(COPY ${SOURCE}/resources/tables/THINKCMD.PRM ${SOURCE}/resources/tables/product.zrp
     DESTINATION ${program})
file(COPY ${SOURCE}/resources/maps/map002.ktm DESTINATION ${program})
file(COPY ${SOURCE}/resources/help/index.htm DESTINATION ${program}/help)
file(GLOB pictures ${SOURCE}/resources/art/program/*.bmp)
file(COPY ${pictures} DESTINATION ${program})
# The opening folder: the logo movie and the opening palette.
file(GLOB opening ${SOURCE}/resources/art/qe2open/*)
if(opening)
  file(COPY ${opening} DESTINATION ${program}/qe2open)
endif()
file(GLOB maps ${SOURCE}/resources/maps/*.qem ${SOURCE}/resources/maps/*.qeg
     ${SOURCE}/resources/maps/*.ktm)
file(COPY ${maps} DESTINATION ${DIST}/map)
# The weapon pictures (the battle scene's figures and the details card's
# picture).
file(GLOB weapon_pictures ${SOURCE}/resources/art/real/*.bmp)
if(weapon_pictures)
  file(COPY ${weapon_pictures} DESTINATION ${DIST}/real)
endif()
# The battlefield backgrounds of the battle scene, three of them also the
# textures of the notice and details windows.
file(GLOB backgrounds ${SOURCE}/resources/art/realbg/*.bmp)
if(backgrounds)
  file(COPY ${backgrounds} DESTINATION ${DIST}/realbg)
endif()
# Pictures of the run folder (the thinking window's radar).
file(GLOB run_pictures ${SOURCE}/resources/art/run/*.bmp)
if(run_pictures)
  file(COPY ${run_pictures} DESTINATION ${DIST}/run)
endif()
# The music and sounds: the marches and most effects in the program folder
# (the music folder's default), the chimes and the weapon fire in their own
# folders beside it.
foreach(pair "program;${program}" "chime;${DIST}/chime" "fire;${DIST}/fire")
  list(GET pair 0 from)
  list(GET pair 1 to)
  file(GLOB media ${SOURCE}/resources/media/${from}/*.mid ${SOURCE}/resources/media/${from}/*.wav)
  if(media)
    file(COPY ${media} DESTINATION ${to})
  endif()
endforeach()
