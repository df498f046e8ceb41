#pragma once
// The version of the library, a constant of the build. The three numbers
// below are the one source of the version: CMake reads them for the shared
// library's file name, the pkg-config file and the CMake package version.

#define KX_LIBRARY_VERSION_MAJOR 10
#define KX_LIBRARY_VERSION_MINOR 19
#define KX_LIBRARY_VERSION_PATCH 1

#define KX_LIBRARY_VERSION_TEXT_(x) #x
#define KX_LIBRARY_VERSION_TEXT(x) KX_LIBRARY_VERSION_TEXT_(x)

namespace kestrix {

inline constexpr int kLibraryVersionMajor = KX_LIBRARY_VERSION_MAJOR;
inline constexpr int kLibraryVersionMinor = KX_LIBRARY_VERSION_MINOR;
inline constexpr int kLibraryVersionPatch = KX_LIBRARY_VERSION_PATCH;
inline constexpr int kLibraryVersionBuild = 0;
inline constexpr const char* kLibraryVersionText =
    "Kestrix-DLL v" KX_LIBRARY_VERSION_TEXT(KX_LIBRARY_VERSION_MAJOR) "." KX_LIBRARY_VERSION_TEXT(
        KX_LIBRARY_VERSION_MINOR) "." KX_LIBRARY_VERSION_TEXT(KX_LIBRARY_VERSION_PATCH) " (64Bit) (release)";

inline int getLibraryVersionMajor() { return kLibraryVersionMajor; }
inline int getLibraryVersionMinor() { return kLibraryVersionMinor; }
inline int getLibraryVersionPatch() { return kLibraryVersionPatch; }
inline int getLibraryVersionBuild() { return kLibraryVersionBuild; }
inline const char* getLibraryVersionText() { return kLibraryVersionText; }

} // namespace kestrix
