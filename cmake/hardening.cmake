# Debian's hardening on top of its compiler's defaults (which make position-independent executables, turn on the
# stack protector and link with relro), in every optimised build:
# - the fortified C library calls, which check the sizes of buffers the compiler can see. They need optimisation to
#   work, and the sanitizers check the same faults their own way;
# - bindnow, so that the whole table of the libraries' addresses is read-only once the program runs. It resolves
#   every symbol at start: measured on the Release program, the median start of `tarvo --version` (10 ms) and of an
#   AutoRun Start File without entries on the offscreen platform (30 ms) did not change.
set(tarvo_optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
if(NOT TARVO_SANITIZE)
  add_compile_options("$<${tarvo_optimised}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
endif()
add_link_options("$<${tarvo_optimised}:-Wl,-z,now>")
