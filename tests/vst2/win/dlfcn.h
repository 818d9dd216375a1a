#pragma once

// The few <dlfcn.h> calls the test host makes, on Windows' loader: the host
// sources build unchanged for the Windows plug-ins (run under wine).
// A path given the Unix way (/work/...) is reached through wine's Z: drive,
// which maps the Unix root.

#ifndef WIN32_LEAN_AND_MEAN
 #define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

#define RTLD_NOW 2
#define RTLD_LOCAL 0

inline std::string& vantreelDlError()
{
    static thread_local std::string text;
    return text;
}

inline void* dlopen (const char* path, int)
{
    std::string windowsPath (path);

    if (! windowsPath.empty() && windowsPath[0] == '/')
        windowsPath = "Z:" + windowsPath;

    for (auto& c : windowsPath)
        if (c == '/')
            c = '\\';

    auto module = LoadLibraryA (windowsPath.c_str());

    if (module == nullptr)
        vantreelDlError() = "LoadLibrary (" + windowsPath + ") failed with error " + std::to_string (GetLastError());

    return (void*) module;
}

inline void* dlsym (void* handle, const char* name)
{
    return (void*) GetProcAddress ((HMODULE) handle, name);
}

inline const char* dlerror()
{
    return vantreelDlError().empty() ? nullptr : vantreelDlError().c_str();
}
