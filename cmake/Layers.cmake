# One static library per folder of the game, each seeing only its own headers and those of the
# layers it links. A layer's headers are reached as "<folder>/<name>.h" through an include root of
# its own in the build tree, which holds links to that folder's headers and nothing else: the
# source tree itself is never an include path, so an include that runs upward or sideways (say
# "game/GameForm.h" from sprites/) finds no file and the build fails.

set(SPACEBATTLE_LAYER_ROOTS ${CMAKE_BINARY_DIR}/layers)

# spacebattle_publish(TARGET FOLDER): the .h files of FOLDER (not of its subfolders) become
# reachable as "FOLDER/<name>.h" for TARGET and whatever links it.
function(spacebattle_publish target folder)
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.h)
    # Made afresh at each configure, so a header that moved away leaves no link behind.
    set(root ${SPACEBATTLE_LAYER_ROOTS}/${target})
    file(REMOVE_RECURSE ${root})
    file(MAKE_DIRECTORY ${root}/${folder})
    foreach(header ${headers})
        get_filename_component(name ${header} NAME)
        file(CREATE_LINK ${header} ${root}/${folder}/${name} SYMBOLIC)
    endforeach()
    target_include_directories(${target} PUBLIC ${root})
endfunction()

# spacebattle_layer(TARGET FOLDER [EXTRA_SOURCES...]): the .cpp files of FOLDER (not of its
# subfolders) become the library TARGET, which publishes the folder's headers.
function(spacebattle_layer target folder)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    add_library(${target} STATIC ${sources} ${ARGN})
    spacebattle_publish(${target} ${folder})
endfunction()
