#pragma once
// The version of the library, a constant of the build.

namespace kestrix {

inline constexpr int kLibraryVersionMajor = 10;
inline constexpr int kLibraryVersionMinor = 19;
inline constexpr int kLibraryVersionPatch = 1;
inline constexpr int kLibraryVersionBuild = 0;
inline constexpr const char* kLibraryVersionText = "Kestrix-DLL v10.19.1 (64Bit) (release)";

inline int getLibraryVersionMajor() { return kLibraryVersionMajor; }
inline int getLibraryVersionMinor() { return kLibraryVersionMinor; }
inline int getLibraryVersionPatch() { return kLibraryVersionPatch; }
inline int getLibraryVersionBuild() { return kLibraryVersionBuild; }
inline const char* getLibraryVersionText() { return kLibraryVersionText; }

} // namespace kestrix
