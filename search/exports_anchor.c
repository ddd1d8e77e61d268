/* The library is made of its internal core; this file only gives CMake a
   source to build the shared library from. */
typedef int dbe_library_anchor;
