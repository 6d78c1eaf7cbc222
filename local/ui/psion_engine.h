// The handheld maker's engine as local sees it: an in-process COM class whose calls complete later through a
// callback interface that local hands it. Only the slots that local calls are named; the others hold their places.
#pragma once

#include <windows.h>

#include <objbase.h>

#include <cstdint>

namespace qarv::local {

// {3C476900-F450-11CF-885E-0020AFC04E78}
inline constexpr CLSID kEngineClass = {0x3C476900, 0xF450, 0x11CF, {0x88, 0x5E, 0x00, 0x20, 0xAF, 0xC0, 0x4E, 0x78}};
inline constexpr IID kEngineInterface = {0x3C476901, 0xF450, 0x11CF, {0x88, 0x5E, 0x00, 0x20, 0xAF, 0xC0, 0x4E, 0x78}};
inline constexpr IID kCallbackInterface = {
    0x3C476902, 0xF450, 0x11CF, {0x88, 0x5E, 0x00, 0x20, 0xAF, 0xC0, 0x4E, 0x78}};

// One path argument: the machine (1 the PC, 2 the handheld), then the path with its terminating zero.
#pragma pack(push, 2)
struct MachinePathRecord {
    std::uint16_t machine = 0;
    char path[260] = {};
};
#pragma pack(pop)
static_assert(sizeof(MachinePathRecord) == 262);

struct IPsionFileItem : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Reserved3() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFileName(char* name) = 0;  // At least 260 bytes.
};

struct IPsionFileList : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Next(ULONG count, IPsionFileItem** item, ULONG* fetched) = 0;
    virtual HRESULT STDMETHODCALLTYPE Skip(ULONG count) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
};

struct IPsionEngine : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Init(IUnknown* callback) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetConfiguration(DWORD* result, DWORD baud, DWORD port) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved5() = 0;
    virtual HRESULT STDMETHODCALLTYPE Connect(DWORD timeoutMs) = 0;
    virtual HRESULT STDMETHODCALLTYPE Disconnect() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDrives(MachinePathRecord* machine) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved9() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved10() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved11() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved12() = 0;
    virtual HRESULT STDMETHODCALLTYPE CopyFile(MachinePathRecord* from, MachinePathRecord* to, DWORD flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE DeleteFile(MachinePathRecord* path) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved15() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved16() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved17() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDirectory(MachinePathRecord* pattern, IUnknown** files) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateDirectory(MachinePathRecord* path) = 0;
};

// What the engine calls back, slot by slot. Every method answers S_OK.
struct IFileSystemInfo : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE OnInit(DWORD error) = 0;                                     // 3
    virtual HRESULT STDMETHODCALLTYPE OnConnect(DWORD error) = 0;                                  // 4
    virtual HRESULT STDMETHODCALLTYPE OnDisconnect(DWORD error) = 0;                               // 5
    virtual HRESULT STDMETHODCALLTYPE Slot6(DWORD) = 0;                                            // 6
    virtual HRESULT STDMETHODCALLTYPE OnCopyFile(DWORD error) = 0;                                 // 7
    virtual HRESULT STDMETHODCALLTYPE OnCopyProgress(WORD percent, DWORD* cancel) = 0;             // 8
    virtual HRESULT STDMETHODCALLTYPE OnDeleteFile(DWORD error) = 0;                               // 9
    virtual HRESULT STDMETHODCALLTYPE Slot10(DWORD) = 0;                                           // 10
    virtual HRESULT STDMETHODCALLTYPE Slot11(DWORD) = 0;                                           // 11
    virtual HRESULT STDMETHODCALLTYPE Slot12(DWORD) = 0;                                           // 12
    virtual HRESULT STDMETHODCALLTYPE OnGetDirectory(DWORD error, IUnknown* files) = 0;            // 13
    virtual HRESULT STDMETHODCALLTYPE Slot14(DWORD) = 0;                                           // 14
    virtual HRESULT STDMETHODCALLTYPE Slot15(DWORD) = 0;                                           // 15
    virtual HRESULT STDMETHODCALLTYPE Slot16(DWORD) = 0;                                           // 16
    virtual HRESULT STDMETHODCALLTYPE OnCreateDirectory(DWORD error) = 0;                          // 17
    virtual HRESULT STDMETHODCALLTYPE Slot18(DWORD) = 0;                                           // 18
    virtual HRESULT STDMETHODCALLTYPE Slot19(DWORD) = 0;                                           // 19
    virtual HRESULT STDMETHODCALLTYPE OnGetDrives(DWORD error, const char* drives) = 0;            // 20
    virtual HRESULT STDMETHODCALLTYPE Slot21(DWORD) = 0;                                           // 21
    virtual HRESULT STDMETHODCALLTYPE Slot22(DWORD) = 0;                                           // 22
    virtual HRESULT STDMETHODCALLTYPE OnGetMachineInfo(DWORD error, DWORD owner, DWORD type) = 0;  // 23
    virtual HRESULT STDMETHODCALLTYPE Slot24(DWORD) = 0;                                           // 24
    virtual HRESULT STDMETHODCALLTYPE Slot25(DWORD) = 0;                                           // 25
    virtual HRESULT STDMETHODCALLTYPE Slot26(DWORD) = 0;                                           // 26
    virtual HRESULT STDMETHODCALLTYPE Slot27(DWORD, DWORD) = 0;                                    // 27
    virtual HRESULT STDMETHODCALLTYPE Slot28(DWORD) = 0;                                           // 28
    virtual HRESULT STDMETHODCALLTYPE Slot29(DWORD, DWORD) = 0;                                    // 29
    virtual HRESULT STDMETHODCALLTYPE Slot30(DWORD) = 0;                                           // 30
    virtual HRESULT STDMETHODCALLTYPE Slot31(DWORD) = 0;                                           // 31
    virtual HRESULT STDMETHODCALLTYPE Slot32(DWORD) = 0;                                           // 32
    virtual HRESULT STDMETHODCALLTYPE Slot33(DWORD) = 0;                                           // 33
};

}  // namespace qarv::local
