# Debian's hardening on top of its compiler's defaults (which make position-independent executables and turn on the
# stack protector): the fortified C library calls, which check the sizes of buffers the compiler can see, in every
# optimised build. They need optimisation to work, and the sanitizers check the same faults their own way.
if(NOT TARVO_SANITIZE)
  add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
endif()
