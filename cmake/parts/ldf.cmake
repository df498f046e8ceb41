# The LDF scanner (flex, C++ scanner class ldfFlexLexer) and grammar (bison,
# LALR(1)) are generated at build time into gen/ldf/ and compiled into the
# library; warnings are silenced only on the generated sources.

find_package(FLEX 2.6 REQUIRED)
find_package(BISON 3.6 REQUIRED)

set(KX_LDF_GEN_DIR ${CMAKE_BINARY_DIR}/gen/ldf)
file(MAKE_DIRECTORY ${KX_LDF_GEN_DIR})

bison_target(LdfParser ${CMAKE_SOURCE_DIR}/src/ldf/LdfParser.yy ${KX_LDF_GEN_DIR}/LdfParser.cpp
  DEFINES_FILE ${KX_LDF_GEN_DIR}/LdfParser.hpp
  COMPILE_FLAGS "-Wall -Werror=conflicts-sr -Werror=conflicts-rr")
flex_target(LdfScanner ${CMAKE_SOURCE_DIR}/src/ldf/ldfFlexLexer.ll ${KX_LDF_GEN_DIR}/ldfFlexLexer.cpp)
add_flex_bison_dependency(LdfScanner LdfParser)

set(KX_LDF_GENERATED ${BISON_LdfParser_OUTPUTS} ${FLEX_LdfScanner_OUTPUTS})
target_sources(kestrix_obj PRIVATE ${KX_LDF_GENERATED})
set_source_files_properties(${BISON_LdfParser_OUTPUT_SOURCE} ${FLEX_LdfScanner_OUTPUTS}
  PROPERTIES COMPILE_OPTIONS "-w")
