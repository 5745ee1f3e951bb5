# The browser build's libraries: built by scripts/web-deps.sh from Debian's source packages
# into ATELIER_WEB_DEPS; header-only libraries come from Debian's own headers, through a
# folder that holds only them (the rest of /usr/include is the host's and must stay out).
# Targets get the names the desktop build finds, so the rest of the build is the same.
if(NOT ATELIER_WEB_DEPS OR NOT EXISTS ${ATELIER_WEB_DEPS}/.complete)
  message(FATAL_ERROR "ATELIER_WEB_DEPS must name a finished scripts/web-deps.sh prefix")
endif()
set(_p ${ATELIER_WEB_DEPS})

set(ATELIER_WEB_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${ATELIER_WEB_HEADERS})
foreach(dir nlohmann spdlog fmt CLI)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} missing: run scripts/setup.sh")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${ATELIER_WEB_HEADERS}/${dir} SYMBOLIC)
endforeach()

function(atelier_web_lib name)
  cmake_parse_arguments(A "" "" "INCLUDES;LIBS;DEFINES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(A_INCLUDES)
    set_property(TARGET ${name} PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${A_INCLUDES})
  endif()
  if(A_LIBS)
    set_property(TARGET ${name} PROPERTY INTERFACE_LINK_LIBRARIES ${A_LIBS})
  endif()
  if(A_DEFINES)
    set_property(TARGET ${name} PROPERTY INTERFACE_COMPILE_DEFINITIONS ${A_DEFINES})
  endif()
endfunction()

atelier_web_lib(ZLIB::ZLIB INCLUDES ${_p}/include LIBS ${_p}/lib/libz.a)
atelier_web_lib(PNG::PNG INCLUDES ${_p}/include LIBS ${_p}/lib/libpng16.a ZLIB::ZLIB)
atelier_web_lib(PkgConfig::SDL2 INCLUDES ${_p}/include/SDL2 ${_p}/include
  LIBS ${_p}/lib/libSDL2_image.a ${_p}/lib/libSDL2_ttf.a ${_p}/lib/libSDL2_mixer.a ${_p}/lib/libSDL2.a
       ${_p}/lib/libharfbuzz.a ${_p}/lib/libfreetype.a PNG::PNG)
atelier_web_lib(PkgConfig::LIBZIP INCLUDES ${_p}/include LIBS ${_p}/lib/libzip.a ZLIB::ZLIB)
atelier_web_lib(PkgConfig::FRIBIDI INCLUDES ${_p}/include/fribidi LIBS ${_p}/lib/libfribidi.a)
atelier_web_lib(PkgConfig::UNIBREAK INCLUDES ${_p}/include LIBS ${_p}/lib/libunibreak.a)
atelier_web_lib(SQLite::SQLite3 INCLUDES ${_p}/include LIBS ${_p}/lib/libsqlite3.a)
atelier_web_lib(nlohmann_json::nlohmann_json INCLUDES ${ATELIER_WEB_HEADERS})
atelier_web_lib(spdlog::spdlog INCLUDES ${ATELIER_WEB_HEADERS}
  DEFINES SPDLOG_HEADER_ONLY SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY SPDLOG_NO_THREAD_ID)
atelier_web_lib(CLI11::CLI11 INCLUDES ${ATELIER_WEB_HEADERS})

# The game catches exceptions (bad files, bad input): they must work in the browser too.
add_compile_options(-fexceptions)
# Routines hand over to each other by symmetric transfer, which clang emits as tail calls
# (every current browser runs them).
add_compile_options(-mtail-call)
add_link_options(-mtail-call)
# What clang 14's libc++ lacks (<coroutine>) is filled by small headers of our own.
add_compile_options(-isystem ${CMAKE_SOURCE_DIR}/src/platform/web/compat)
