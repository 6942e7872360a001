# Shared compile settings for every target of the project.
add_library(lumarin_options INTERFACE)
target_compile_options(lumarin_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wno-unused-parameter)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 false positives on std::string and std::optional at -O2 (GCC bugs 105329, 80635).
  target_compile_options(lumarin_options INTERFACE -Wno-restrict -Wno-maybe-uninitialized)
endif()
target_include_directories(lumarin_options INTERFACE ${PROJECT_SOURCE_DIR})
if(WIN32)
  target_compile_definitions(lumarin_options INTERFACE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
  # Static: a MinGW program that imports libwinpthread-1.dll will not start under a plain prefix.
  target_link_options(lumarin_options INTERFACE -static -static-libgcc -static-libstdc++)
  if(CMAKE_BUILD_TYPE STREQUAL "Release")
    # Stripped, and without the code nothing calls: the runtime ships as one small file.
    target_compile_options(lumarin_options INTERFACE -ffunction-sections -fdata-sections)
    target_link_options(lumarin_options INTERFACE -s -Wl,--gc-sections)
  endif()
endif()
