# The program hardened as Debian hardens its packages (dpkg-buildflags with
# hardening=+all): a stack protector on every function with arrays or
# address-taken locals, glibc's checked string and memory functions, full
# RELRO with immediate binding, and control-flow protection where the
# compiler has it. Position-independent executables and a non-executable
# stack are the compilers' defaults here already.
include(CheckCXXCompilerFlag)

if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return()
endif()

add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)

# glibc checks its calls only in optimised code (it warns without
# optimisation), and the checked variants would hide calls from
# AddressSanitizer's interceptors.
if(NOT SANITIZE)
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE>
                      $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
endif()

check_cxx_compiler_flag(-fcf-protection=full HAVE_CF_PROTECTION)
if(HAVE_CF_PROTECTION)
  add_compile_options(-fcf-protection=full)
endif()

add_link_options(-Wl,-z,relro -Wl,-z,now -Wl,-z,noexecstack)
