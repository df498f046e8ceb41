/* Export and calling-convention macros of libkestrix. */
#ifndef KESTRIX_KX_EXPORT_H
#define KESTRIX_KX_EXPORT_H

/* KX_API marks what the shared library exports; everything else is hidden. */
#if defined(KX_BUILDING_LIBRARY)
#define KX_API __attribute__((visibility("default")))
#else
#define KX_API
#endif

/* The stdcall variants of the API keep their names; on this platform the
   calling convention is the default one. */
#define KX_STDCALL

#ifdef __cplusplus
#define KX_EXTERN_C extern "C"
#else
#define KX_EXTERN_C
#endif

#endif
