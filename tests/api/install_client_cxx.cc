// A C++ program on the installed headers: the functions with C++ linkage
// resolve against the installed library, and it prints the library's
// version numbers for the install test to compare with the package files.
#include <kestrix/kestrix.h>
#include <kestrix/kestrix_internal.hpp>

#include <cstdio>

int main()
{
    int item = 0;
    if (SharedObject::releaseBaseItem(&item)) {
        std::puts("releaseBaseItem removed an entry of an address never registered");
        return 1;
    }
    if (__loadSDF("/nonexistent/file.sdf")) {
        std::puts("__loadSDF loaded a missing file");
        return 1;
    }
    int major = 0, minor = 0, patch = 0, build = 0;
    KXC_getExtendedVersion(&major, &minor, &patch, &build);
    std::printf("%d.%d.%d\n", major, minor, patch);
    return 0;
}
