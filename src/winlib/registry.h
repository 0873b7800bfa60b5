#pragma once
// A key of the current user's part of the registry, closed when this goes.

#include <windows.h>

#include <optional>

class RegistryKey {
public:
    // The key under HKEY_CURRENT_USER; with create, made where it is missing.
    // An empty key (test with operator bool) where it cannot be had.
    RegistryKey(const wchar_t* path, bool create);
    ~RegistryKey();
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    explicit operator bool() const { return key_ != nullptr; }
    std::optional<DWORD> ReadDword(const wchar_t* name) const;
    bool WriteDword(const wchar_t* name, DWORD value);

private:
    HKEY key_ = nullptr;
};
