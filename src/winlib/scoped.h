#pragma once
// Small owners for Windows handles: each frees its handle once, when it goes.

#include <windows.h>

#include <utility>

template <typename Handle, auto Free>
class Scoped {
public:
    Scoped() = default;
    explicit Scoped(Handle handle) : handle_(handle) {}
    ~Scoped() { reset(); }
    Scoped(Scoped&& other) noexcept : handle_(other.release()) {}
    Scoped& operator=(Scoped&& other) noexcept
    {
        if (this != &other) reset(other.release());
        return *this;
    }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;

    Handle get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    // Gives the handle up, to whoever takes it over (the clipboard, say).
    Handle release() { return std::exchange(handle_, nullptr); }
    void reset(Handle handle = nullptr)
    {
        if (handle_) Free(handle_);
        handle_ = handle;
    }

private:
    Handle handle_ = nullptr;
};

using ScopedWindow = Scoped<HWND, DestroyWindow>;
using ScopedGlobal = Scoped<HGLOBAL, GlobalFree>;
using ScopedIcon = Scoped<HICON, DestroyIcon>;
using ScopedFont = Scoped<HFONT, DeleteObject>;
using ScopedMenu = Scoped<HMENU, DestroyMenu>;
using ScopedAccelerators = Scoped<HACCEL, DestroyAcceleratorTable>;
using ScopedMetafile = Scoped<HENHMETAFILE, DeleteEnhMetaFile>;

// A memory block locked for the life of this object.
class GlobalLockGuard {
public:
    explicit GlobalLockGuard(HGLOBAL block) : block_(block), data_(GlobalLock(block)) {}
    ~GlobalLockGuard() { unlock(); }
    GlobalLockGuard(const GlobalLockGuard&) = delete;
    GlobalLockGuard& operator=(const GlobalLockGuard&) = delete;

    void* get() const { return data_; }
    explicit operator bool() const { return data_ != nullptr; }
    void unlock()
    {
        if (data_) GlobalUnlock(block_);
        data_ = nullptr;
    }

private:
    HGLOBAL block_;
    void* data_;
};

// A window's device context, released when this goes.
class WindowDC {
public:
    explicit WindowDC(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~WindowDC() { ReleaseDC(window_, dc_); }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// An object selected into a device context, and the one it replaced put
// back when this goes.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~SelectedObject() { SelectObject(dc_, previous_); }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};
