# Helpers that turn the folder layout into targets, so that adding a source
# file never needs an edit here.

set(PIVANA_WARNINGS -Wall -Wextra)
if(PIVANA_FUZZ)
  # Instrument every library for coverage, so libFuzzer sees into them.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fsanitize-coverage-ignorelist=${CMAKE_SOURCE_DIR}/fuzz/coverage-ignore.txt)
  add_link_options(-fsanitize=address,undefined)
elseif(PIVANA_SANITIZE)
  set(PIVANA_SAN_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_options(${PIVANA_SAN_FLAGS})
  add_link_options(${PIVANA_SAN_FLAGS})
endif()

# pivana_library(name [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# Makes a static library of every .cpp under src/<name>; nothing when the
# folder holds no source yet.
function(pivana_library name)
  cmake_parse_arguments(ARG "" "" "PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${name}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX ".*/src/app/main\\.cpp$")
  if(NOT srcs)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    foreach(lib IN LISTS ARG_PUBLIC_LIBS)
      if(TARGET ${lib})
        target_link_libraries(${name} INTERFACE ${lib})
      endif()
    endforeach()
    return()
  endif()
  # The pixel loops run every frame; optimise them in every build type, so
  # that sanitizer runs of whole games stay quick.
  foreach(src IN LISTS srcs)
    if(src MATCHES "/(Window|Canvas|RBlend[A-Za-z0-9]*|RIXBlocks[A-Za-z0-9]*|RIXFile|RGameSys|RPictureAdjust[A-Za-z0-9]*|MVRender[A-Za-z0-9]*)\\.cpp$")
      set_source_files_properties(${src} PROPERTIES COMPILE_OPTIONS "-O2")
    endif()
  endforeach()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${PIVANA_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
endfunction()
