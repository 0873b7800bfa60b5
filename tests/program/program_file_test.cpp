// The built program file as Windows' loader meets it: what it imports must
// exist on Windows 7 SP1, the oldest system it runs on; the 32-bit program
// may use 4 GiB on 64-bit Windows; its manifest names every Windows from 7
// to 11; its icon holds every size Windows asks for.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Set by main from the command line before the tests run, as a TEST body takes no arguments.
std::string programPath, windows7ImportsPath;

std::string Lower(std::string text)
{
    // tolower is undefined for negative values, which a plain char above 7F can be, hence the cast
    // to unsigned char.
    for (char& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return text;
}

// The program file's bytes and its headers.
class PeFile {
public:
    explicit PeFile(const std::string& path)
    {
        // A file that cannot be opened leaves bytes_ empty, which Valid reports; nothing is thrown
        // here.
        std::ifstream file(path, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(file), {});
    }
    // The size is tested first because At throws when the header would reach past the end of the
    // file.
    bool Valid() const { return bytes_.size() > 0x400 && At<IMAGE_DOS_HEADER>(0).e_magic == IMAGE_DOS_SIGNATURE; }
    // The 4 skips the "PE" signature and its two zero bytes, which stand before the file header.
    const IMAGE_FILE_HEADER& FileHeader() const { return At<IMAGE_FILE_HEADER>(NtOffset() + 4); }
    bool Is32Bit() const { return FileHeader().Machine == IMAGE_FILE_MACHINE_I386; }

    // "dll!function" for every function imported by name; "dll!#n" by ordinal.
    std::vector<std::string> Imports() const
    {
        std::vector<std::string> imports;
        const IMAGE_DATA_DIRECTORY directory = Directory(IMAGE_DIRECTORY_ENTRY_IMPORT);
        // The descriptors carry no count: the array ends at an entry whose Name is zero. Addresses
        // in these tables are relative to the loaded image, so each passes through Offset before
        // it is read.
        for (size_t d = Offset(directory.VirtualAddress);; d += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
            const auto& descriptor = At<IMAGE_IMPORT_DESCRIPTOR>(d);
            if (descriptor.Name == 0) break;
            const std::string dll = Lower(String(Offset(descriptor.Name)));
            // The original thunks keep the names even when the program is bound. Some linkers
            // leave them out, and then FirstThunk holds the same entries on disk.
            const DWORD thunks = descriptor.OriginalFirstThunk ? descriptor.OriginalFirstThunk : descriptor.FirstThunk;
            const size_t thunkSize = Is32Bit() ? 4 : 8;
            for (size_t t = Offset(thunks);; t += thunkSize) {
                const uint64_t entry = Is32Bit() ? At<uint32_t>(t) : At<uint64_t>(t);
                if (entry == 0) break;
                // The top bit marks an import by ordinal, with the number in the low 16 bits:
                // 80000010 gives "#16". Otherwise the entry is the address of a two-byte hint
                // followed by the name, hence the + 2 below.
                const uint64_t byOrdinal = Is32Bit() ? IMAGE_ORDINAL_FLAG32 : IMAGE_ORDINAL_FLAG64;
                if (entry & byOrdinal)
                    imports.push_back(dll + "!#" + std::to_string(entry & 0xFFFF));
                else
                    imports.push_back(dll + "!" + String(Offset(static_cast<DWORD>(entry)) + 2));
            }
        }
        return imports;
    }

private:
    template <typename T>
    const T& At(size_t offset) const
    {
        // All reads of headers and tables pass through this check, so a damaged file ends in an
        // exception instead of a read out of bounds. The reference returned points into bytes_ and
        // lives as long as this object.
        if (offset + sizeof(T) > bytes_.size()) throw std::runtime_error("outside the file");
        return *reinterpret_cast<const T*>(bytes_.data() + offset);
    }
    size_t NtOffset() const { return static_cast<size_t>(At<IMAGE_DOS_HEADER>(0).e_lfanew); }
    size_t OptionalOffset() const { return NtOffset() + 4 + sizeof(IMAGE_FILE_HEADER); }
    IMAGE_DATA_DIRECTORY Directory(int index) const
    {
        // The two optional headers differ in the size of the fields before DataDirectory, so the
        // wrong type would read the directories from the wrong place.
        return Is32Bit() ? At<IMAGE_OPTIONAL_HEADER32>(OptionalOffset()).DataDirectory[index]
                         : At<IMAGE_OPTIONAL_HEADER64>(OptionalOffset()).DataDirectory[index];
    }
    // The file offset of a relative virtual address.
    size_t Offset(DWORD rva) const
    {
        // The section table starts after the optional header, whose length is taken from the file,
        // not from sizeof, because it can vary.
        const size_t sections = OptionalOffset() + FileHeader().SizeOfOptionalHeader;
        for (int i = 0; i < FileHeader().NumberOfSections; ++i) {
            const auto& section = At<IMAGE_SECTION_HEADER>(sections + i * sizeof(IMAGE_SECTION_HEADER));
            // A section loaded at 2000 with its data at 600 in the file (hexadecimal) turns
            // address 2010 into offset 610.
            if (rva >= section.VirtualAddress && rva < section.VirtualAddress + section.Misc.VirtualSize)
                return rva - section.VirtualAddress + section.PointerToRawData;
        }
        throw std::runtime_error("address in no section");
    }
    std::string String(size_t offset) const
    {
        std::string text;
        while (offset < bytes_.size() && bytes_[offset]) text += bytes_[offset++];
        return text;
    }

    std::vector<char> bytes_;
};

std::set<std::string> Windows7Imports()
{
    std::set<std::string> names;
    std::ifstream file(windows7ImportsPath);
    // Takes one "dll!function" a line, cut at the first space or carriage return; empty lines and
    // those starting with # are skipped. Lower-casing here and in the test makes the comparison
    // ignore case.
    for (std::string line; std::getline(file, line);)
        if (!line.empty() && line[0] != '#') names.insert(Lower(line.substr(0, line.find_first_of(" \r"))));
    return names;
}

TEST(ProgramFile, ImportsOnlyWhatWindows7Has)
{
    const PeFile program(programPath);
    ASSERT_TRUE(program.Valid()) << programPath;
    const std::set<std::string> windows7 = Windows7Imports();
    // An unreadable list would otherwise report the program's imports as unknown and hide the real
    // cause.
    ASSERT_GT(windows7.size(), 100u) << "cannot read " << windows7ImportsPath;
    std::vector<std::string> unknown;
    for (const std::string& import : program.Imports())
        if (!windows7.count(Lower(import))) unknown.push_back(import);
    EXPECT_THAT(unknown, testing::IsEmpty())
        << "functions not known to be in Windows 7 SP1: resolve them at run time, or check them and add them to "
        << windows7ImportsPath;
}

TEST(ProgramFile, The32BitProgramIsLargeAddressAware)
{
    const PeFile program(programPath);
    ASSERT_TRUE(program.Valid());
    // Skipped, not passed, so that the report shows the flag was not checked for this build.
    if (!program.Is32Bit()) GTEST_SKIP() << "a 64-bit program has the whole address space anyway";
    EXPECT_TRUE(program.FileHeader().Characteristics & IMAGE_FILE_LARGE_ADDRESS_AWARE);
}

// The program file's resources, read as data; let go when this goes.
class ProgramResources {
public:
    // Loading as a data file runs no code and resolves no imports, so a program built for another
    // architecture can be read too.
    ProgramResources()
        : module_(LoadLibraryExW(std::wstring(programPath.begin(), programPath.end()).c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE))
    {
    }
    ~ProgramResources()
    {
        if (module_) FreeLibrary(module_);
    }
    // A copy would free the same module a second time.
    ProgramResources(const ProgramResources&) = delete;
    ProgramResources& operator=(const ProgramResources&) = delete;

    bool Loaded() const { return module_ != nullptr; }
    // The bytes of a resource; none when the file has no such resource.
    std::string_view Find(int id, int type) const
    {
        // The view points into the loaded module, so it must not outlive this object.
        HRSRC resource = FindResourceW(module_, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(type));
        if (!resource) return {};
        return {static_cast<const char*>(LockResource(LoadResource(module_, resource))),
                SizeofResource(module_, resource)};
    }

private:
    HMODULE module_;
};

TEST(ProgramFile, ManifestNamesWindows7To11)
{
    const ProgramResources resources;
    ASSERT_TRUE(resources.Loaded());
    // Id 1 is where Windows looks for the manifest of a program file.
    const std::string manifest(resources.Find(1, 24));  // RT_MANIFEST
    ASSERT_FALSE(manifest.empty());
    // Four ids cover five systems, because Windows 11 has none of its own and goes by that of
    // Windows 10.
    for (const char* id : {"35138b9a-5d96-4fbd-8e2d-a2440225f93a", "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38",
                           "1f676c76-80e1-4239-95bb-83d0f6d0da78", "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a"})
        EXPECT_THAT(manifest, testing::HasSubstr(id));
    // The program must start with the user's own rights, without asking for elevation.
    EXPECT_THAT(manifest, testing::HasSubstr("asInvoker"));
}

// Every size Windows asks for, for the window, the taskbar and the
// notification area from 100 % to 200 % scaling, and for Explorer; each in
// 32-bit colour with alpha, and each the one Windows picks for its size.
TEST(ProgramFile, IconHoldsEverySizeInFullColourWithAlpha)
{
    const ProgramResources resources;
    ASSERT_TRUE(resources.Loaded());
    const std::string_view group = resources.Find(1, 14);  // RT_GROUP_ICON
    ASSERT_FALSE(group.empty());
    // The cast drops const because the icon functions below take a non-const pointer.
    auto* directory = reinterpret_cast<BYTE*>(const_cast<char*>(group.data()));
    // The group starts with three 16-bit words: reserved, type and the number of entries.
    const int count = reinterpret_cast<const WORD*>(directory)[2];
    std::set<int> sizes;
    for (int i = 0; i < count; ++i) {
        // Entries are packed at 14 bytes after the 6-byte header, so the second starts at 20. An
        // .ico file uses 16 bytes instead, because it stores an offset where this has a 2-byte id.
        const BYTE* entry = directory + 6 + 14 * i;  // GRPICONDIRENTRY
        // The width is a single byte, in which 256 does not fit and is stored as 0.
        const int size = entry[0] ? entry[0] : 256;
        const WORD bitCount = *reinterpret_cast<const WORD*>(entry + 6);
        EXPECT_EQ(bitCount, 32) << size << " pixels";
        sizes.insert(size);
    }
    // The set is sorted and drops duplicates, so this demands exactly these sizes, none missing
    // and none extra.
    EXPECT_THAT(sizes, testing::ElementsAre(16, 20, 24, 32, 40, 48, 64, 256));
    for (int size : sizes) {
        // Windows' own choice for this size; the id returned names the RT_ICON resource to load.
        const int id = LookupIconIdFromDirectoryEx(directory, TRUE, size, size, LR_DEFAULTCOLOR);
        const std::string_view image = resources.Find(id, 3);  // RT_ICON
        ASSERT_FALSE(image.empty()) << size;
        auto* bits = reinterpret_cast<BYTE*>(const_cast<char*>(image.data()));
        HICON icon = CreateIconFromResourceEx(bits, static_cast<DWORD>(image.size()), TRUE, 0x00030000, size, size,
                                              LR_DEFAULTCOLOR);
        ASSERT_NE(icon, nullptr) << size;
        ICONINFO info{};
        GetIconInfo(icon, &info);
        BITMAP colour{};
        GetObjectW(info.hbmColor, sizeof colour, &colour);
        EXPECT_EQ(colour.bmWidth, size) << "Windows asked for " << size << " pixels";
        // GetIconInfo hands out copies of both bitmaps, which must be deleted apart from the icon
        // itself.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Removes GoogleTest's own flags from argv first, so that what remains is the program's path
    // and then the list of imports.
    testing::InitGoogleTest(&argc, argv);
    if (argc > 2) {
        programPath = argv[1];
        windows7ImportsPath = argv[2];
    }
    return RUN_ALL_TESTS();
}
