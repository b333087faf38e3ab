# CLI11 and nlohmann_json, header-only: found once for the whole tree, as
# vantrel-cli and vantrel-devsim both parse their options with CLI11.
if(CMAKE_CROSSCOMPILING)
  # CLI11 and nlohmann_json are header-only and installed for the build
  # machine only. The cross build sees their two folders alone, through links
  # in a folder of its own: the rest of the build machine's headers stays out.
  set(VANTREL_HEADER_ONLY_DIR /usr/include CACHE PATH "where CLI/ and nlohmann/ are installed")
  set(headerOnly ${CMAKE_BINARY_DIR}/header-only)
  file(MAKE_DIRECTORY ${headerOnly})
  foreach(folder CLI nlohmann)
    if(NOT EXISTS ${VANTREL_HEADER_ONLY_DIR}/${folder})
      message(FATAL_ERROR "${VANTREL_HEADER_ONLY_DIR}/${folder} is missing: "
                          "scripts/install-deps.sh installs libcli11-dev and nlohmann-json3-dev")
    endif()
    file(CREATE_LINK ${VANTREL_HEADER_ONLY_DIR}/${folder} ${headerOnly}/${folder} SYMBOLIC)
  endforeach()
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(CLI11::CLI11 nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${headerOnly})
else()
  find_package(CLI11 REQUIRED)
  find_package(nlohmann_json REQUIRED)
endif()
