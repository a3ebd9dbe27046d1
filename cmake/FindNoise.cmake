# libnoise ships no pkg-config or CMake config; its static archive is empty,
# so the shared library is linked.
find_path(NOISE_INCLUDE_DIR libnoise/noise.h)
find_library(NOISE_LIBRARY NAMES libnoise.so noise)
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Noise DEFAULT_MSG NOISE_LIBRARY NOISE_INCLUDE_DIR)
if(Noise_FOUND AND NOT TARGET Noise::Noise)
  add_library(Noise::Noise UNKNOWN IMPORTED)
  set_target_properties(Noise::Noise PROPERTIES
    IMPORTED_LOCATION ${NOISE_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${NOISE_INCLUDE_DIR})
endif()
