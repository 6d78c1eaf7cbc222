#include "win/dispatch.h"

#include <algorithm>

#include "common/base/text.h"
#include "win/guard.h"
#include "win/unicode.h"

namespace qarv::win {

Variant::Variant(std::int16_t number) : Variant() {
    value_.vt = VT_I2;
    value_.iVal = number;
}

Variant::Variant(std::int32_t number) : Variant() {
    value_.vt = VT_I4;
    value_.lVal = number;
}

Variant::Variant(const std::string& text) : Variant() {
    value_.vt = VT_BSTR;
    value_.bstrVal = SysAllocString(Widen(text).c_str());
}

Variant::Variant(const Variant& other) : Variant() {
    VariantCopy(&value_, const_cast<VARIANT*>(&other.value_));
}

Variant& Variant::operator=(Variant other) noexcept {
    std::swap(value_, other.value_);
    return *this;
}

std::optional<Variant> Variant::Convert(const VARIANT& value, VARTYPE type) {
    Variant converted;
    if (FAILED(VariantChangeType(&converted.value_, const_cast<VARIANT*>(&value), 0, type))) return std::nullopt;
    return converted;
}

int Variant::Number() const {
    if (value_.vt == VT_I2) return value_.iVal;
    return value_.vt == VT_I4 ? value_.lVal : 0;
}

std::string Variant::Text() const {
    return value_.vt == VT_BSTR ? Narrow({value_.bstrVal, SysStringLen(value_.bstrVal)}) : std::string();
}

DispatchObject::DispatchObject(REFIID interfaceId, std::vector<Method> methods, std::shared_ptr<void> lock)
    : interfaceId_(interfaceId), methods_(std::move(methods)), lock_(std::move(lock)) {}

HRESULT DispatchObject::GetTypeInfoCount(UINT* count) {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT DispatchObject::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info != nullptr) *info = nullptr;
    return DISP_E_BADINDEX;
}

HRESULT DispatchObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    if (count == 0) return E_INVALIDARG;
    return Guarded(E_UNEXPECTED, [&] {
        std::fill_n(ids, count, DISPID_UNKNOWN);
        for (const Method& method : methods_) {
            if (EqualNoCase(method.name, Narrow(names[0]))) ids[0] = method.id;
        }
        return count == 1 && ids[0] != DISPID_UNKNOWN ? S_OK : DISP_E_UNKNOWNNAME;
    });
}

HRESULT DispatchObject::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* given, VARIANT* result, EXCEPINFO*,
                               UINT* badArgument) {
    const auto method = std::ranges::find(methods_, id, &Method::id);
    if (method == methods_.end() || (flags & DISPATCH_METHOD) == 0) return DISP_E_MEMBERNOTFOUND;
    if (given == nullptr || given->cArgs != method->parameters.size()) return DISP_E_BADPARAMCOUNT;
    if (given->cNamedArgs != 0) return DISP_E_NONAMEDARGS;

    return Guarded(E_UNEXPECTED, [&] {
        std::vector<Variant> arguments;
        UINT position = given->cArgs;  // They come last first.
        for (const VARTYPE type : method->parameters) {
            const auto argument = Variant::Convert(given->rgvarg[--position], type);
            if (!argument && badArgument != nullptr) *badArgument = position;
            if (!argument) return DISP_E_TYPEMISMATCH;
            arguments.push_back(*argument);
        }
        Variant answer = method->call(arguments);
        if (result != nullptr) *result = std::exchange(answer.Raw(), VARIANT{});
        return S_OK;
    });
}

void* DispatchObject::FindInterface(REFIID id) {
    return ComObject::FindInterface(id == interfaceId_ ? IID_IDispatch : id);
}

ComPtr<IDispatch> CreateDispatch(const std::string& progId) {
    CLSID id{};
    ComPtr<IDispatch> object;
    if (SUCCEEDED(CLSIDFromProgID(Widen(progId).c_str(), &id))) {
        CoCreateInstance(id, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, object.PutVoid());
    }
    return object;
}

std::optional<DISPID> FindMethod(IDispatch& object, const std::string& name) {
    std::wstring wide = Widen(name);
    LPOLESTR names[] = {wide.data()};
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(object.GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) return std::nullopt;
    return id;
}

std::optional<Variant> CallMethod(IDispatch& object, DISPID id, std::vector<Variant> arguments) {
    std::vector<VARIANT> lastFirst;
    for (Variant& argument : arguments) lastFirst.insert(lastFirst.begin(), argument.Raw());
    DISPPARAMS given{.rgvarg = lastFirst.data(), .cArgs = static_cast<UINT>(lastFirst.size())};
    Variant result;
    const HRESULT outcome =
        object.Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &given, &result.Raw(), nullptr, nullptr);
    if (FAILED(outcome)) return std::nullopt;
    return result;
}

}  // namespace qarv::win
