#include "local/ui/engine_client.h"

#include <cstring>

#include "local/ui/psion_engine.h"
#include "win/com.h"
#include "win/guard.h"

namespace qarv::local {
namespace {

constexpr DWORD kReplaceTarget = 1;

std::shared_ptr<EngineListener>& Listener() {
    static std::shared_ptr<EngineListener> listener;
    return listener;
}

void Deliver(const EngineEvent& event) {
    // A handler may end the operation, and with it the listener.
    if (const auto listener = Listener(); listener && listener->onEvent) listener->onEvent(event);
}

std::vector<std::string> DriveNames(const char* drives) {
    std::vector<std::string> names;
    for (const char* name = drives; name != nullptr && *name != '\0'; name += std::strlen(name) + 1) {
        names.emplace_back(name);
    }
    return names;
}

std::vector<std::string> FileNames(IUnknown* files) {
    std::vector<std::string> names;
    auto* list = static_cast<IPsionFileList*>(files);
    if (list == nullptr) return names;
    list->Reset();
    for (;;) {
        IPsionFileItem* item = nullptr;
        ULONG fetched = 0;
        if (FAILED(list->Next(1, &item, &fetched)) || fetched == 0 || item == nullptr) break;
        char name[MAX_PATH + 1] = {};
        if (SUCCEEDED(item->GetFileName(name))) names.emplace_back(name);
        item->Release();
    }
    return names;
}

// The one object that the engine calls back. It lives as long as the program; its count frees nothing.
class FileSystemInfo final : public IFileSystemInfo {
public:
    STDMETHODIMP QueryInterface(REFIID id, void** result) override {
        if (result == nullptr) return E_POINTER;
        *result = id == IID_IUnknown || id == kCallbackInterface ? static_cast<IFileSystemInfo*>(this) : nullptr;
        return *result != nullptr ? S_OK : E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }

    STDMETHODIMP OnInit(DWORD error) override { return Event(EngineEventCode::Init, error); }
    STDMETHODIMP OnConnect(DWORD error) override { return Event(EngineEventCode::Connect, error); }
    STDMETHODIMP OnDisconnect(DWORD error) override { return Event(EngineEventCode::Disconnect, error); }
    STDMETHODIMP OnCopyFile(DWORD error) override { return Event(EngineEventCode::CopyFile, error); }
    STDMETHODIMP OnCopyProgress(WORD percent, DWORD*) override {
        win::Guarded([&] {
            if (const auto listener = Listener(); listener && listener->onCopyProgress) {
                listener->onCopyProgress(percent);
            }
        });
        return S_OK;
    }
    STDMETHODIMP OnDeleteFile(DWORD error) override { return Event(EngineEventCode::DeleteFile, error); }
    STDMETHODIMP OnGetDirectory(DWORD error, IUnknown* files) override {
        win::Guarded([&] {
            EngineEvent event{.code = EngineEventCode::GetDirectory, .error = error};
            if (error == 0) event.names = FileNames(files);
            if (files != nullptr) files->Release();
            if (Listener()) Deliver(event);
        });
        return S_OK;
    }
    STDMETHODIMP OnCreateDirectory(DWORD error) override { return Event(EngineEventCode::CreateDirectory, error); }
    STDMETHODIMP OnGetDrives(DWORD error, const char* drives) override {
        win::Guarded([&] {
            Deliver({.code = EngineEventCode::GetDrives,
                     .error = error,
                     .names = error == 0 ? DriveNames(drives) : std::vector<std::string>{}});
        });
        return S_OK;
    }
    STDMETHODIMP OnGetMachineInfo(DWORD, DWORD, DWORD) override { return S_OK; }

    STDMETHODIMP Slot6(DWORD) override { return S_OK; }
    STDMETHODIMP Slot10(DWORD) override { return S_OK; }
    STDMETHODIMP Slot11(DWORD) override { return S_OK; }
    STDMETHODIMP Slot12(DWORD) override { return S_OK; }
    STDMETHODIMP Slot14(DWORD) override { return S_OK; }
    STDMETHODIMP Slot15(DWORD) override { return S_OK; }
    STDMETHODIMP Slot16(DWORD) override { return S_OK; }
    STDMETHODIMP Slot18(DWORD) override { return S_OK; }
    STDMETHODIMP Slot19(DWORD) override { return S_OK; }
    STDMETHODIMP Slot21(DWORD) override { return S_OK; }
    STDMETHODIMP Slot22(DWORD) override { return S_OK; }
    STDMETHODIMP Slot24(DWORD) override { return S_OK; }
    STDMETHODIMP Slot25(DWORD) override { return S_OK; }
    STDMETHODIMP Slot26(DWORD) override { return S_OK; }
    STDMETHODIMP Slot27(DWORD, DWORD) override { return S_OK; }
    STDMETHODIMP Slot28(DWORD) override { return S_OK; }
    STDMETHODIMP Slot29(DWORD, DWORD) override { return S_OK; }
    STDMETHODIMP Slot30(DWORD) override { return S_OK; }
    STDMETHODIMP Slot31(DWORD) override { return S_OK; }
    STDMETHODIMP Slot32(DWORD) override { return S_OK; }
    STDMETHODIMP Slot33(DWORD) override { return S_OK; }

private:
    static HRESULT Event(EngineEventCode code, DWORD error) {
        win::Guarded([&] { Deliver({.code = code, .error = error}); });
        return S_OK;
    }
};

FileSystemInfo& Callback() {
    static FileSystemInfo callback;
    return callback;
}

void Fill(MachinePathRecord& record, const MachinePath& path) {
    record = {};
    record.machine = static_cast<std::uint16_t>(path.machine);
    std::strncpy(record.path, path.path.c_str(), sizeof record.path - 1);
}

// A call that the engine refuses completes at once with an error, after the caller has returned.
class PsionEngine final : public HandheldEngine {
public:
    explicit PsionEngine(win::ComPtr<IPsionEngine> engine) : engine_(std::move(engine)) {}

    void Init() override { Check(engine_->Init(&Callback()), EngineEventCode::Init); }
    void SetConfiguration(int port) override {
        DWORD result = 0;
        engine_->SetConfiguration(&result, 0, static_cast<DWORD>(port));
    }
    void Connect(int timeoutMs) override {
        Check(engine_->Connect(static_cast<DWORD>(timeoutMs)), EngineEventCode::Connect);
    }
    void Disconnect() override { engine_->Disconnect(); }
    void GetDrives() override {
        drives_ = {};
        drives_.machine = static_cast<std::uint16_t>(Machine::Handheld);
        Check(engine_->GetDrives(&drives_), EngineEventCode::GetDrives);
    }
    void GetDirectory(const MachinePath& pattern) override {
        Fill(listing_, pattern);
        IUnknown* files = nullptr;
        Check(engine_->GetDirectory(&listing_, &files), EngineEventCode::GetDirectory);
    }
    void Copy(const MachinePath& from, const MachinePath& to) override {
        Fill(from_, from);
        Fill(to_, to);
        Check(engine_->CopyFile(&from_, &to_, kReplaceTarget), EngineEventCode::CopyFile);
    }
    void Delete(const MachinePath& path) override {
        Fill(single_, path);
        Check(engine_->DeleteFile(&single_), EngineEventCode::DeleteFile);
    }
    void CreateFolder(const MachinePath& path) override {
        Fill(single_, path);
        Check(engine_->CreateDirectory(&single_), EngineEventCode::CreateDirectory);
    }

private:
    void Check(HRESULT result, EngineEventCode code) {
        if (SUCCEEDED(result)) return;
        // The operations set their step before each call, so a refusal may complete it at once.
        Deliver({.code = code, .error = static_cast<std::uint32_t>(result)});
    }

    win::ComPtr<IPsionEngine> engine_;
    // The engine may read these until the call completes.
    MachinePathRecord drives_{};
    MachinePathRecord listing_{};
    MachinePathRecord from_{};
    MachinePathRecord to_{};
    MachinePathRecord single_{};
};

}  // namespace

void ListenToEngine(std::shared_ptr<EngineListener> listener) {
    Listener() = std::move(listener);
}

std::unique_ptr<HandheldEngine> CreatePsionEngine() {
    win::ComPtr<IPsionEngine> engine;
    if (FAILED(CoCreateInstance(kEngineClass, nullptr, CLSCTX_INPROC_SERVER, kEngineInterface, engine.PutVoid()))) {
        return nullptr;
    }
    return std::make_unique<PsionEngine>(std::move(engine));
}

}  // namespace qarv::local
