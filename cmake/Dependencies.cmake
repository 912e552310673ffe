# Debian packages the project builds on. run.sh and test.sh install them.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Boost 1.74 REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(OPENJPEG REQUIRED IMPORTED_TARGET libopenjp2)
pkg_check_modules(TREMOR REQUIRED IMPORTED_TARGET vorbisidec)
pkg_check_modules(OPENMPT REQUIRED IMPORTED_TARGET libopenmpt)
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)

# What the platform layer stands on; nothing above src/platform links these directly.
add_library(gloam_deps_platform INTERFACE)
target_link_libraries(gloam_deps_platform INTERFACE PkgConfig::SDL2 PkgConfig::FREETYPE PkgConfig::OPENJPEG
                      PkgConfig::TREMOR PkgConfig::OPENMPT PkgConfig::MPG123 ZLIB::ZLIB Threads::Threads
                      ${CMAKE_DL_LIBS})

# Codec libraries the framework calls directly (its PNG and JPEG image readers and writers).
add_library(gloam_deps_media INTERFACE)
target_link_libraries(gloam_deps_media INTERFACE PNG::PNG JPEG::JPEG)

# Tools only: the Ogg Vorbis encoder that makes the project's own Ogg test files.
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
# Tools only: the MP3 encoder that makes the project's own MP3 test files.
pkg_check_modules(MP3LAME REQUIRED IMPORTED_TARGET lame)
# Tools only: the vector drawing library of the picture tool.
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo fontconfig)
