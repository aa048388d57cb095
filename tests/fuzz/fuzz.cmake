# Fuzz targets of the parsers we wrote ourselves. Each target is a harness (fuzz_<name>.cpp) and
# the few sources it exercises, compiled in one of two ways:
# - in the ordinary build, with replay.cpp: the CTest test fuzz_<name> replays the corpus kept in
#   tests/fuzz/corpus/<name>/ (fast, every CI run);
# - with TAVELRIX_FUZZ=ON and clang (scripts/fuzz.sh), as a libFuzzer program under AddressSanitizer
#   and UndefinedBehaviorSanitizer that grows that corpus.
set(FUZZ_DIR ${CMAKE_SOURCE_DIR}/tests/fuzz)
function(tavelrix_fuzz name qt)
  set(sources ${FUZZ_DIR}/fuzz_${name}.cpp)
  foreach(source ${ARGN})
    list(APPEND sources ${CMAKE_SOURCE_DIR}/src/${source})
  endforeach()
  if(TAVELRIX_FUZZ)
    add_executable(fuzz_${name} ${sources})
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    set(target fuzz_${name})
  else()
    add_executable(fuzz_replay_${name} ${sources} ${FUZZ_DIR}/replay.cpp)
    add_test(NAME fuzz_${name} COMMAND fuzz_replay_${name} ${FUZZ_DIR}/corpus/${name})
    set(target fuzz_replay_${name})
  endif()
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src ${FUZZ_DIR})
  target_link_libraries(${target} PRIVATE ${qt})
endfunction()

tavelrix_fuzz(exif Qt6::Core tools/jpegexif.cpp)
tavelrix_fuzz(calculator Qt6::Core tools/calcprocessor.cpp core/numformat.cpp core/prompts.cpp)
tavelrix_fuzz(numbers Qt6::Core core/numformat.cpp core/clock.cpp core/dates.cpp)
tavelrix_fuzz(filenames Qt6::Core core/textutil.cpp core/tempfiles.cpp)
tavelrix_fuzz(settings Qt6::Core core/settings.cpp core/preferences.cpp core/tempfiles.cpp core/textutil.cpp)
tavelrix_fuzz(balistique Qt6::Core solver/lignecommande.cpp solver/saisiebalistique.cpp solver/ubalistiquemoteur.cpp
              solver/ucalibres.cpp core/numformat.cpp core/textutil.cpp core/tempfiles.cpp)
tavelrix_fuzz(csvimport Qt6::Core core/csvimport.cpp core/csvcells.cpp core/clock.cpp)
