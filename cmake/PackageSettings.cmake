# Read by cpack for each package it makes, before it installs the files into its staging
# folder (see the install rules for the programs in Install.cmake).
if(CPACK_GENERATOR STREQUAL "DEB")
    set(ENV{SPACEBATTLE_PACKAGE_PROGRAM_DIR} games)
endif()
