// Automation without a type library: values, objects with methods, and calling those of others.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "win/com.h"

namespace qarv::win {

class Variant {
public:
    Variant() { VariantInit(&value_); }
    Variant(std::int16_t number);
    Variant(std::int32_t number);
    Variant(const std::string& text);
    Variant(const Variant& other);
    Variant& operator=(Variant other) noexcept;
    ~Variant() { VariantClear(&value_); }

    // None when the value cannot be taken as that type.
    [[nodiscard]] static std::optional<Variant> Convert(const VARIANT& value, VARTYPE type);

    // 0 and "" when it is not of that kind.
    [[nodiscard]] int Number() const;
    [[nodiscard]] std::string Text() const;

    [[nodiscard]] VARIANT& Raw() { return value_; }

private:
    VARIANT value_;
};

class DispatchObject : public ComObject<IDispatch> {
public:
    struct Method {
        DISPID id;
        std::string name;
        std::vector<VARTYPE> parameters;
        std::function<Variant(const std::vector<Variant>& arguments)> call;
    };

    // The object also answers to the id of its own dispatch interface. It holds the lock for as long as it lives.
    DispatchObject(REFIID interfaceId, std::vector<Method> methods, std::shared_ptr<void> lock);

    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID locale, WORD flags, DISPPARAMS* given, VARIANT* result,
                        EXCEPINFO* exception, UINT* badArgument) override;

protected:
    void* FindInterface(REFIID id) override;

private:
    IID interfaceId_;
    std::vector<Method> methods_;
    std::shared_ptr<void> lock_;
};

// Empty when the class is not registered or its server does not start.
[[nodiscard]] ComPtr<IDispatch> CreateDispatch(const std::string& progId);

[[nodiscard]] std::optional<DISPID> FindMethod(IDispatch& object, const std::string& name);

// The arguments are in the order of the parameters. None when the call fails.
[[nodiscard]] std::optional<Variant> CallMethod(IDispatch& object, DISPID id, std::vector<Variant> arguments);

}  // namespace qarv::win
