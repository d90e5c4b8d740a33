#pragma once
// pxlib's entry and exit calls, paired once per process for every user of the library.

#include <clocale>
#include <string>

extern "C" {
#include <paradox.h>
}

class PxLibrary {
public:
    static void boot() { static PxLibrary library; }

private:
    PxLibrary()
    {
        // A build with message catalogues sets the process locale in PX_boot; keep the caller's.
        const char* current = std::setlocale(LC_ALL, nullptr);
        const std::string saved = current ? current : "C";
        PX_boot();
        std::setlocale(LC_ALL, saved.c_str());
    }
    ~PxLibrary() { PX_shutdown(); }
};
