# The installation (`cmake --install build/<preset> --prefix PREFIX`): the set's programs, shared
# libraries, components, language files, code pages, sounds, licence, seed databases and the
# resource (GeoData) directory in one folder, PREFIX/lib/marvek, laid out as the build's bin/
# folder (so every run path, $ORIGIN, and every file the programs look for beside them holds as
# in the build); the programs linked into PREFIX/bin; and the installation's own component list,
# which its programs read before the settings store as a build's programs read the build's. `ComRegister` is installed too, for an
# installation that wants its components registered in the settings store.
set(MARVEK_INSTALL_FOLDER lib/marvek)
set(MARVEK_INSTALLED_PROGRAMS ${MARVEK_LISTED_PROGRAMS} ComRegister)
set(MARVEK_INSTALLED_LIBRARIES platform_core platform_com platform_ui platform_control MarvekApi OrbviewMap
    Roverlink Stationlink Cloudlink Metrica ${MARVEK_LISTED_COMPONENTS})
install(TARGETS ${MARVEK_INSTALLED_PROGRAMS} ${MARVEK_INSTALLED_LIBRARIES}
        RUNTIME DESTINATION ${MARVEK_INSTALL_FOLDER} LIBRARY DESTINATION ${MARVEK_INSTALL_FOLDER})
# The files the build leaves beside the programs (some are made while building, so they are
# found when installing).
install(CODE "
  file(GLOB beside LIST_DIRECTORIES false \"${CMAKE_BINARY_DIR}/bin/*.ltk\" \"${CMAKE_BINARY_DIR}/bin/cp*.txt\"
       \"${CMAKE_BINARY_DIR}/bin/*.wav\" \"${CMAKE_BINARY_DIR}/bin/LICENSE\" \"${CMAKE_BINARY_DIR}/bin/template.cst\"
       \"${CMAKE_BINARY_DIR}/bin/wgs84.csd\")
  file(INSTALL \${beside} DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${MARVEK_INSTALL_FOLDER}\")
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${MARVEK_INSTALL_FOLDER}/GeoData\")")
set(listed)
foreach(target IN LISTS MARVEK_LISTED_COMPONENTS)
  list(APPEND listed "\${folder}/$<TARGET_FILE_NAME:${target}>")
endforeach()
list(APPEND listed --program)
foreach(target IN LISTS MARVEK_LISTED_PROGRAMS)
  list(APPEND listed "\${folder}/$<TARGET_FILE_NAME:${target}>")
endforeach()
list(JOIN listed " " listed)
install(CODE "
  set(folder \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${MARVEK_INSTALL_FOLDER}\")
  message(STATUS \"Writing the component list: \${folder}/components.settings\")
  execute_process(COMMAND \${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 \"\${folder}/ComRegister\"
                          --list \"\${folder}/components.settings\" ${listed}
                  OUTPUT_QUIET RESULT_VARIABLE written)
  if(NOT written EQUAL 0)
    message(FATAL_ERROR \"The component list could not be written (ComRegister: \${written})\")
  endif()
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  foreach(program ${MARVEK_LISTED_PROGRAMS})
    file(CREATE_LINK ../${MARVEK_INSTALL_FOLDER}/\${program} \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/\${program}\" SYMBOLIC)
  endforeach()")
