# The libraries every run loads (Hyperscan, ncursesw, utf8proc) are linked from their static
# archives, and the program takes the C++ runtime in as well: loading and relocating them took
# about as long as the whole conversion of a small report. Sanitizer builds keep the shared C++
# runtime, which the sanitizers' own runtimes expect.
option(COLSIFT_STATIC_ARCHIVES
       "Link Hyperscan, ncursesw, utf8proc and the C++ runtime statically" ON)

# Points the imported target `target` (from pkg_check_modules) at the static archive of
# `library`, found in the package's library folders, with `extra` after it; leaves it as it is
# when there is no archive.
function(colsift_use_static_archive target library dirs extra)
  if(NOT COLSIFT_STATIC_ARCHIVES)
    return()
  endif()
  find_library(archive_${library} NAMES lib${library}.a HINTS ${dirs})
  if(archive_${library})
    set_property(TARGET ${target}
                 PROPERTY INTERFACE_LINK_LIBRARIES "${archive_${library}};${extra}")
  endif()
endfunction()

# The C++ runtime into `target`, an executable.
function(colsift_static_runtime target)
  if(COLSIFT_STATIC_ARCHIVES AND NOT COLSIFT_SANITIZE AND NOT COLSIFT_TSAN)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()
