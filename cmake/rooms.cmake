# Every folder of the source tree that holds a library is a room, and its headers are included
# as "room/file.h". A target sees a room's headers only when it links the room's library: the
# library's public include directory is a folder of the build tree holding one link, named
# after the room, to the room's source folder, and no include path reaches the source root.
# An include of a room the target does not link then fails to build.
function(colsift_room_includes target room)
  set(dir "${CMAKE_BINARY_DIR}/rooms/${room}")
  file(MAKE_DIRECTORY "${dir}")
  file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${room}" "${dir}/${room}" SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE "${dir}")
  else()
    target_include_directories(${target} PUBLIC "${dir}")
  endif()
endfunction()
