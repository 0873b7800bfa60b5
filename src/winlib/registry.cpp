/*
 * Opens or creates a key under HKEY_CURRENT_USER and reads and writes DWORD values in it; a failed
 * open leaves key_ null, which the later calls test first.
 */
#include "registry.h"

RegistryKey::RegistryKey(const wchar_t* path, bool create)
{
    HKEY key = nullptr;
    const LONG result = create ? RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_READ | KEY_WRITE,
                                                 nullptr, &key, nullptr)
                               : RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key);
    if (result == ERROR_SUCCESS) key_ = key;
}

RegistryKey::~RegistryKey()
{
    if (key_) RegCloseKey(key_);
}

std::optional<DWORD> RegistryKey::ReadDword(const wchar_t* name) const
{
    DWORD value = 0;
    DWORD size = sizeof value;
    DWORD type = 0;
    // Another type of up to four bytes would fit the buffer too, so success alone does not prove a
    // DWORD.
    if (!key_ || RegQueryValueExW(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD)
        return std::nullopt;
    return value;
}

bool RegistryKey::WriteDword(const wchar_t* name, DWORD value)
{
    return key_ && RegSetValueExW(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
                       ERROR_SUCCESS;
}
