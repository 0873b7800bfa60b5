# The 32-bit program. It may use all 4 GiB that 64-bit Windows gives a
# 32-bit process: a repair holds more than one copy of the text.
set(MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -Wl,--large-address-aware")
