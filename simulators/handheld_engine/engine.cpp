// Stands in for the handheld maker's link engine, for tests only: the handheld's drives are the subfolders of a PC
// folder. Each call completes later, by a message posted to the calling thread, never inside the call. What it does is
// set in HKCU\Software\QARV Tests\Handheld Engine: "Root" (the folder), "Fail" and "Hold" (the start of a call's log
// line that fails or never completes). It logs each call, one a line, to engine.log in the root.
#include <windows.h>

#include <objbase.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <deque>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace qarv::test_engine {
// The callback as the engine sees it: only the slots it calls have names. It stays outside the unnamed namespace, so
// that the compiler knows its objects come from elsewhere.
struct Callback : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE OnInit(DWORD) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnConnect(DWORD) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnDisconnect(DWORD) = 0;
    virtual HRESULT STDMETHODCALLTYPE Slot6(DWORD) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnCopyFile(DWORD) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnCopyProgress(WORD, DWORD*) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnDeleteFile(DWORD) = 0;
    virtual HRESULT STDMETHODCALLTYPE Slot10(DWORD) = 0;
    virtual HRESULT STDMETHODCALLTYPE Slot11(DWORD) = 0;
    virtual HRESULT STDMETHODCALLTYPE Slot12(DWORD) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnGetDirectory(DWORD, IUnknown*) = 0;
    virtual HRESULT STDMETHODCALLTYPE Slot14(DWORD) = 0;
    virtual HRESULT STDMETHODCALLTYPE Slot15(DWORD) = 0;
    virtual HRESULT STDMETHODCALLTYPE Slot16(DWORD) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnCreateDirectory(DWORD) = 0;
    virtual HRESULT STDMETHODCALLTYPE Slot18(DWORD) = 0;
    virtual HRESULT STDMETHODCALLTYPE Slot19(DWORD) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnGetDrives(DWORD, const char*) = 0;
};

}  // namespace qarv::test_engine

namespace {

using qarv::test_engine::Callback;

constexpr CLSID kEngineClass = {0x3C476900, 0xF450, 0x11CF, {0x88, 0x5E, 0x00, 0x20, 0xAF, 0xC0, 0x4E, 0x78}};
constexpr IID kEngineInterface = {0x3C476901, 0xF450, 0x11CF, {0x88, 0x5E, 0x00, 0x20, 0xAF, 0xC0, 0x4E, 0x78}};
constexpr DWORD kFailure = 5;
constexpr DWORD kNoSuchFolder = 3;
constexpr UINT kRunNext = WM_APP + 1;

#pragma pack(push, 2)
struct PathRecord {
    std::uint16_t machine;
    char path[260];
};
#pragma pack(pop)

std::string Setting(const char* name) {
    char value[MAX_PATH] = {};
    DWORD size = sizeof value;
    if (RegGetValueA(HKEY_CURRENT_USER, "Software\\QARV Tests\\Handheld Engine", name, RRF_RT_REG_SZ, nullptr, value,
                     &size) != ERROR_SUCCESS) {
        return "";
    }
    return value;
}

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::atomic<long> objects = 0;

// The reference count of an object that offers no interface but IUnknown. No virtual destructor: the slots after
// IUnknown's are the derived object's own.
template <class Object>
class Counted : public IUnknown {
public:
    STDMETHODIMP QueryInterface(REFIID id, void** out) override {
        *out = id == IID_IUnknown ? this : nullptr;
        if (*out == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++count_; }
    STDMETHODIMP_(ULONG) Release() override {
        const ULONG left = --count_;
        if (left == 0) delete static_cast<Object*>(this);
        return left;
    }

protected:
    Counted() { ++objects; }
    ~Counted() { --objects; }

private:
    std::atomic<ULONG> count_ = 1;
};

class Item final : public Counted<Item> {
public:
    explicit Item(std::string name) : name_(std::move(name)) {}
    virtual HRESULT STDMETHODCALLTYPE Reserved3() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE GetFileName(char* name) {
        lstrcpynA(name, name_.c_str(), 260);
        return S_OK;
    }

private:
    std::string name_;
};

class Listing final : public Counted<Listing> {
public:
    explicit Listing(std::vector<std::string> names) : names_(std::move(names)) {}
    virtual HRESULT STDMETHODCALLTYPE Next(ULONG, IUnknown** item, ULONG* fetched) {
        *fetched = 0;
        *item = nullptr;
        if (next_ >= names_.size()) return S_FALSE;
        *item = new Item(names_[next_++]);
        *fetched = 1;
        return S_OK;
    }
    virtual HRESULT STDMETHODCALLTYPE Skip(ULONG count) {
        next_ += count;
        return S_OK;
    }
    virtual HRESULT STDMETHODCALLTYPE Reset() {
        next_ = 0;
        return S_OK;
    }

private:
    std::vector<std::string> names_;
    std::size_t next_ = 0;
};

class Engine final : public IUnknown {
public:
    Engine() : root_(Setting("Root")), fail_(Setting("Fail")), hold_(Setting("Hold")) {
        ++objects;
        static const ATOM kClass = [] {
            WNDCLASSA windowClass{};
            windowClass.lpfnWndProc = WindowProcedure;
            windowClass.hInstance = GetModuleHandleA(nullptr);
            windowClass.lpszClassName = "QarvTestHandheldEngine";
            return RegisterClassA(&windowClass);
        }();
        window_ = CreateWindowA(MAKEINTATOM(kClass), "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~Engine() {
        // Once released, nothing more is heard of it.
        SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
        if (callback_ != nullptr) callback_->Release();
        --objects;
    }

    STDMETHODIMP QueryInterface(REFIID id, void** out) override {
        *out = id == IID_IUnknown || id == kEngineInterface ? this : nullptr;
        if (*out == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++count_; }
    STDMETHODIMP_(ULONG) Release() override {
        const ULONG left = --count_;
        if (left == 0) {
            Log("Released");
            delete this;
        }
        return left;
    }

    // Slot 3 onwards, in the engine's order.
    virtual HRESULT STDMETHODCALLTYPE Init(IUnknown* callback) {
        if (callback_ != nullptr) callback_->Release();
        callback_ = static_cast<Callback*>(callback);
        callback_->AddRef();
        Complete("Init", [](Callback& to, DWORD error) { to.OnInit(error); });
        return S_OK;
    }
    virtual HRESULT STDMETHODCALLTYPE SetConfiguration(DWORD* result, DWORD baud, DWORD port) {
        Log("SetConfiguration " + std::to_string(baud) + " " + std::to_string(port));
        if (result != nullptr) *result = 0;
        return S_OK;
    }
    virtual HRESULT STDMETHODCALLTYPE Reserved5() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Connect(DWORD timeout) {
        Complete("Connect " + std::to_string(timeout), [](Callback& to, DWORD error) { to.OnConnect(error); });
        return S_OK;
    }
    virtual HRESULT STDMETHODCALLTYPE Disconnect() {
        Complete("Disconnect", [](Callback& to, DWORD error) { to.OnDisconnect(error); });
        return S_OK;
    }
    virtual HRESULT STDMETHODCALLTYPE GetDrives(PathRecord*) {
        std::string drives;
        for (const auto& drive : Drives()) drives += drive + ":\\" + '\0';
        drives += '\0';
        Complete("GetDrives", [drives](Callback& to, DWORD error) { to.OnGetDrives(error, drives.c_str()); });
        return S_OK;
    }
    virtual HRESULT STDMETHODCALLTYPE Reserved9() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved10() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved11() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved12() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Copy(PathRecord* from, PathRecord* to, DWORD flags) {
        const std::string source = OnPc(*from);
        const std::string target = OnPc(*to);
        const std::string line = std::string("CopyFile ") + from->path + " " + to->path;
        const bool fails = Matches(line, fail_);
        DWORD error = 0;
        if (!fails && !Matches(line, hold_) && !::CopyFileA(source.c_str(), target.c_str(), (flags & 1) == 0)) {
            error = GetLastError();
        }
        Log(line);
        if (Matches(line, hold_)) return S_OK;
        if (fails) error = kFailure;
        Post([this] {
            DWORD cancel = 0;
            callback_->OnCopyProgress(50, &cancel);
            callback_->OnCopyProgress(100, &cancel);
        });
        Post([this, error] { callback_->OnCopyFile(error); });
        return S_OK;
    }
    virtual HRESULT STDMETHODCALLTYPE Delete(PathRecord* path) {
        const std::string line = std::string("DeleteFile ") + path->path;
        DWORD error = 0;
        if (!Matches(line, fail_) && !Matches(line, hold_) && !::DeleteFileA(OnPc(*path).c_str()))
            error = GetLastError();
        Complete(line, [error](Callback& to, DWORD failed) { to.OnDeleteFile(failed != 0 ? failed : error); });
        return S_OK;
    }
    virtual HRESULT STDMETHODCALLTYPE Reserved15() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved16() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Reserved17() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE GetDirectory(PathRecord* pattern, IUnknown** files) {
        if (files != nullptr) *files = nullptr;
        const std::string line = std::string("GetDirectory ") + pattern->path;
        const std::string mapped = OnPc(*pattern);
        const std::string folder = mapped.substr(0, mapped.rfind('\\'));
        std::vector<std::string> names;
        DWORD error = GetFileAttributesA(folder.c_str()) == INVALID_FILE_ATTRIBUTES ? kNoSuchFolder : 0;
        WIN32_FIND_DATAA found{};
        const HANDLE search = FindFirstFileA(mapped.c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.emplace_back(found.cFileName);
            } while (FindNextFileA(search, &found));
            FindClose(search);
        }
        std::ranges::sort(names, [](const std::string& a, const std::string& b) { return Upper(a) < Upper(b); });
        Complete(line, [names, error](Callback& to, DWORD failed) {
            const DWORD result = failed != 0 ? failed : error;
            to.OnGetDirectory(result, result == 0 ? new Listing(names) : nullptr);
        });
        return S_OK;
    }
    virtual HRESULT STDMETHODCALLTYPE MakeFolder(PathRecord* path) {
        const std::string mapped = OnPc(*path);
        for (std::size_t at = mapped.find('\\', root_.size() + 1); at != std::string::npos;
             at = mapped.find('\\', at + 1)) {
            ::CreateDirectoryA(mapped.substr(0, at).c_str(), nullptr);
        }
        const DWORD error = ::CreateDirectoryA(mapped.c_str(), nullptr) ? 0 : GetLastError();
        Complete(std::string("CreateDirectory ") + path->path,
                 [error](Callback& to, DWORD failed) { to.OnCreateDirectory(failed != 0 ? failed : error); });
        return S_OK;
    }

private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* engine = reinterpret_cast<Engine*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (message == kRunNext && engine != nullptr) {
            engine->RunNext();
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }

    void RunNext() {
        if (pending_.empty() || callback_ == nullptr) return;
        auto next = std::move(pending_.front());
        pending_.pop_front();
        AddRef();  // A callback may release the engine.
        next();
        Release();
    }

    void Post(std::function<void()> action) {
        pending_.push_back(std::move(action));
        PostMessageA(window_, kRunNext, 0, 0);
    }

    void Complete(const std::string& line, const std::function<void(Callback&, DWORD)>& completion) {
        Log(line);
        if (Matches(line, hold_)) return;
        const DWORD error = Matches(line, fail_) ? kFailure : 0;
        Post([this, completion, error] { completion(*callback_, error); });
    }

    static bool Matches(const std::string& line, const std::string& start) {
        return !start.empty() && Upper(line).starts_with(Upper(start));
    }

    std::vector<std::string> Drives() const {
        std::vector<std::string> drives;
        WIN32_FIND_DATAA found{};
        const HANDLE search = FindFirstFileA((root_ + "\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return drives;
        do {
            const std::string name = found.cFileName;
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && name.size() == 1)
                drives.push_back(Upper(name));
        } while (FindNextFileA(search, &found));
        FindClose(search);
        std::ranges::sort(drives);
        // The handheld's own drive first, as the real one lists it.
        std::stable_partition(drives.begin(), drives.end(),
                              [](const std::string& drive) { return drive == "C" || drive == "M"; });
        return drives;
    }

    // A path of the handheld ("C:\BRINDMOR\...") as a path below the root; a PC path as it is.
    std::string OnPc(const PathRecord& record) const {
        std::string path = record.path;
        if (record.machine != 2 || path.size() < 2 || path[1] != ':') return path;
        return root_ + "\\" + path.substr(0, 1) + (path.size() > 2 ? path.substr(2) : "");
    }

    void Log(const std::string& line) const {
        if (!root_.empty()) std::ofstream(root_ + "\\engine.log", std::ios::app) << line << "\n";
    }

    std::string root_;
    std::string fail_;
    std::string hold_;
    Callback* callback_ = nullptr;
    HWND window_ = nullptr;
    std::deque<std::function<void()>> pending_;
    std::atomic<ULONG> count_ = 1;
};

class Factory final : public IClassFactory {
public:
    STDMETHODIMP QueryInterface(REFIID id, void** out) override {
        *out = id == IID_IUnknown || id == IID_IClassFactory ? this : nullptr;
        return *out != nullptr ? S_OK : E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID id, void** out) override {
        *out = nullptr;
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        auto* engine = new Engine;
        const HRESULT result = engine->QueryInterface(id, out);
        engine->Release();
        return result;
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};

}  // namespace

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID id, REFIID wanted, void** out) {
    static Factory factory;
    if (id != kEngineClass) return CLASS_E_CLASSNOTAVAILABLE;
    return factory.QueryInterface(wanted, out);
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() {
    return objects == 0 ? S_OK : S_FALSE;
}
