#include "win/com_server.h"

#include <algorithm>

#include "common/base/path.h"
#include "win/guard.h"
#include "win/module.h"
#include "win/registry.h"

namespace qarv::win {
namespace {

bool WriteEntries(HKEY hive, const std::vector<ClassEntry>& entries) {
    return std::ranges::all_of(entries, [hive](const ClassEntry& entry) {
        return RegistryKey::Create(hive, R"(Software\Classes\)" + entry.key).WriteText("", entry.value);
    });
}

bool IsInForce(const ClassEntry& entry) {
    return RegistryKey::Open(HKEY_CLASSES_ROOT, entry.key).ReadText("").value_or("") == entry.value;
}

}  // namespace

std::vector<ClassEntry> LocalServerEntries(REFCLSID id, const std::string& progId, const std::string& description) {
    const std::string classKey = R"(CLSID\)" + GuidText(id);
    return {
        {progId, description},
        {progId + R"(\CLSID)", GuidText(id)},
        {classKey, description},
        {classKey + R"(\ProgID)", progId},
        {classKey + R"(\InprocHandler32)", "ole32.dll"},
        {classKey + R"(\LocalServer32)", Quoted(ProgramPath())},
    };
}

bool RegisterClassEntries(const std::vector<ClassEntry>& entries) {
    if (WriteEntries(HKEY_CURRENT_USER, entries) && std::ranges::all_of(entries, IsInForce)) return true;

    // Wine does not look at a user's classes.
    return WriteEntries(HKEY_LOCAL_MACHINE, entries);
}

bool IsStartedByCom(std::string_view commandLine) {
    return std::ranges::any_of(Split(commandLine, " "), [](std::string_view word) {
        if (!word.starts_with('/') && !word.starts_with('-')) return false;
        return word.substr(1) == "Embedding" || word.substr(1) == "Automation";
    });
}

class ComServer::ClassFactory final : public ComObject<IClassFactory> {
public:
    explicit ClassFactory(ComServer& server) : server_(server) {}

    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID id, void** result) override {
        if (result == nullptr) return E_POINTER;
        *result = nullptr;
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        return Guarded(E_UNEXPECTED, [&] {
            const ComPtr<IUnknown> object = server_.create_(server_.TakeLock());
            return object ? object->QueryInterface(id, result) : E_FAIL;
        });
    }

    STDMETHODIMP LockServer(BOOL lock) override {
        return Guarded(E_UNEXPECTED, [&] {
            if (lock) server_.clientLocks_.push_back(server_.TakeLock());
            if (!lock && !server_.clientLocks_.empty()) server_.clientLocks_.pop_back();
            return S_OK;
        });
    }

private:
    ComServer& server_;
};

ComServer::ComServer(Factory create, std::function<void()> onUnused)
    : create_(std::move(create)), onUnused_(std::make_shared<std::function<void()>>(std::move(onUnused))) {}

ComServer::~ComServer() {
    onUnused_.reset();  // Objects that clients still hold go later, with the apartment.
    if (registration_ != 0) CoRevokeClassObject(registration_);
}

bool ComServer::Offer(REFCLSID id) {
    const auto factory = MakeCom<ClassFactory>(*this);
    return SUCCEEDED(
        CoRegisterClassObject(id, factory->Unknown(), CLSCTX_LOCAL_SERVER, REGCLS_SINGLEUSE, &registration_));
}

ComServer::Lock ComServer::TakeLock() {
    if (Lock held = lock_.lock()) return held;
    Lock lock(this, [onUnused = std::weak_ptr(onUnused_)](void*) {
        if (const auto action = onUnused.lock()) Guarded(*action);
    });
    lock_ = lock;
    return lock;
}

}  // namespace qarv::win
