# Warnings for our own targets only; third-party headers come in as SYSTEM.
function(ginrummy_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(GINRUMMY_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
