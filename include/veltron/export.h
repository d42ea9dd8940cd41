/* What the veltron library exports. Everything else in it is hidden, so that only its API can be
   linked against and the rest may change between releases of the same SONAME. */
#ifndef VELTRON_EXPORT_H
#define VELTRON_EXPORT_H

#if defined(_WIN32)
#if defined(VELTRON_BUILDING_LIBRARY)
#define VELTRON_API __declspec(dllexport)
#else
#define VELTRON_API __declspec(dllimport)
#endif
#else
#define VELTRON_API __attribute__((visibility("default")))
#endif

#endif
