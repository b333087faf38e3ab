# The warnings every target of ours is built with: link vantrel_warnings
# (PRIVATE) to take them. The same set serves GCC for Linux and MinGW-w64.
add_library(vantrel_warnings INTERFACE)
target_compile_options(vantrel_warnings INTERFACE
  -Wall -Wextra
  -Wshadow                 # a name that hides another: the wrong one gets used
  -Wnon-virtual-dtor       # a base deleted through its pointer
  -Wold-style-cast         # casts that say neither what nor why
  -Wcast-align             # a cast that asks more alignment than the data has
  -Woverloaded-virtual     # an override that only hides the base's function
  -Wformat=2               # printf-style formats, non-literal ones too
  -Wimplicit-fallthrough)  # a case that runs on into the next unmarked
if(VANTREL_WERROR)
  target_compile_options(vantrel_warnings INTERFACE -Werror)
endif()
