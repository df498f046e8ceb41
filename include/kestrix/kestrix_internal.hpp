// The library's functions for tools and test programs written in C++: the
// switches, the message handler and progress callback, SDF models as shared
// pointers, signal and download CRC helpers, the handle registry's release
// of a base item, and the enumerators of an SDF handle's model. None of them
// writes a call trace. They have C++ linkage and take standard-library
// types, so a program that uses them must be built with the same compiler
// and standard library as libkestrix.so (g++, libstdc++, C++20). Reference:
// docs/other-languages.md.
#ifndef KESTRIX_KESTRIX_INTERNAL_HPP
#define KESTRIX_KESTRIX_INTERNAL_HPP

#include "kestrix/kestrix.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sdf::model {
class AbstractSection;
class SDFFile;
} // namespace sdf::model

// ---- switches and registrations ------------------------------------------------

// The call trace of the KXC_ functions (off at load).
KX_API void __setDLLCallsDebugEnabled(bool enabled);
// Kept for old programs: the port search decides by its time-out alone.
KX_API void __setNetworkDevicesEnabled(bool enabled);
// Whether a CRC mismatch in an SDF file fails its load (on at load).
KX_API void __setSDFCRCMismatchRaisesError(bool enabled);

// (kind 0 debug, 1 warning, 2 error; file; line; function; category; text)
using KX_MESSAGE_HANDLER = std::function<void(int, const std::string&, int, const std::string&,
                                              const std::string&, const std::string&)>;
// (position, total, text) of SDF loads and downloads.
using KX_PROGRESS_CALLBACK = std::function<void(int, int, std::string)>;

// Replaces the callback that receives every message of the library (an empty
// function removes it); it receives "sucessfully added message handler"
// first. Safe while other threads report.
KX_API void __registerDLLMessageHandler(KX_MESSAGE_HANDLER handler);
// Replaces the progress callback (an empty function removes it); a load or
// download that runs keeps the callback it started with.
KX_API void __registerProgressCallback(KX_PROGRESS_CALLBACK callback);

// ---- helpers ------------------------------------------------------------------------

namespace kestrix {
// Cuts the next answer line of the text protocol out of buffer into line;
// false while no complete line is there.
KX_API bool __getNextAnswer(std::string& buffer, std::string& line);
// Whether signal signalNr of the channel's section is signed: 0,
// KXC_ERR_INVALID_HANDLE (no channel, or the device's own), KXC_ERR_NO_SDF,
// KXC_ERR_INVALID_PARAMETER (no such signal, NULL result).
KX_API int __isSigned(void* handle, int signalNr, bool* result);
} // namespace kestrix

// The channel's section; empty for anything but a channel holding one.
KX_API std::shared_ptr<sdf::model::AbstractSection> __getSection(void* handle);
// Makes model the connection's and gives its sections to the channels;
// nothing is sent. Anything but a connection: nothing happens.
KX_API void __setSDF(void* handle, std::shared_ptr<sdf::model::SDFFile> model);
// __setSDF with the model of an SDF handle (SDF_open).
KX_API void __setSDFExt(void* handle, void* sdf);
// The smallest and largest raw value of a signal (a negative minimum as its
// two's complement); codes as kestrix::__isSigned.
KX_API int __getSignalRange(void* handle, int signalNr, unsigned long long* min, unsigned long long* max);
// The CRC a whole download of model into the connection's device would have;
// nothing is sent. 0 for a failure, which is also a possible CRC.
KX_API int __calculateDownloadCRC(void* handle, std::shared_ptr<sdf::model::SDFFile> model);
KX_API int __calculateDownloadCRCExt(void* handle, void* sdf);
// A new model of an SDF or LDF file; empty on failure (the reason is the
// last error). An LDF that the parser gave up on loads nothing.
KX_API std::shared_ptr<sdf::model::SDFFile> __loadSDF(const char* path);
KX_API std::shared_ptr<sdf::model::SDFFile> __loadLDF(const char* path);

// ---- the handle registry --------------------------------------------------------------
//
// The library holds the full class; a program outside it sees only the one
// member it may call.
#ifndef KX_BUILDING_LIBRARY
class SharedObject {
public:
    // Erases every handle of the base item at that address: code that
    // destroys model objects of its own calls it before the object goes, so
    // that no handle keeps naming freed memory. true when an entry was
    // removed, false for an address without one.
    KX_API static bool releaseBaseItem(void* item);

    SharedObject() = delete;
};
#endif

// ---- enumerators of SDF handles --------------------------------------------------------
//
// Each calls the function once per element in file order and returns 0, or
// KXC_ERR_NO_SDF_HANDLE when the handle is of another kind (a section without
// bus description for SDF_signalInfos). The records are valid during the
// call; the function may call the SDF_ functions on the same model. An empty
// function throws std::bad_function_call when there is an element; an
// exception of the function reaches the caller.

struct SDF_MACROINFO {
    int32_t macroNr;  // counted from 0 in this enumeration
    int32_t index;    // position among the section's macros, -1 when none
    std::string name;
    bool autostart;   // the section's autostart macro
};

struct SDF_SIGNALINFO {
    int32_t signalNr;
    std::string name;
    uint64_t maxValue;
    int64_t minValue;
    int64_t initValue;  // cut to the bit length, sign-extended when signed
    uint32_t flags;     // bit 1 signed; bits 5 and 6 both set: emulated
    int64_t size;       // bit length
};

struct SDF_SEQUENCE_COMMAND {
    std::string command;
    std::string expect;
};

// The section handle (as SDF_getSectionHandle gives it) and its record.
KX_API int32_t SDF_sectionInfos(void* sdf, std::function<void(void*, SDF_SECTIONINFO const&)> function);
KX_API int32_t SDF_macroInfos(void* section, std::function<void(SDF_MACROINFO const&)> function);
KX_API int32_t SDF_signalInfos(void* section, std::function<void(SDF_SIGNALINFO const&)> function);
KX_API int32_t SDF_sequences(
    void* section, std::function<void(std::string const&, std::vector<SDF_SEQUENCE_COMMAND> const&)> function);

#endif
