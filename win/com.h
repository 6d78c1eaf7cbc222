// The basics of COM: the apartment, an owner for interface pointers, and a base for our own objects.
#pragma once

#include <windows.h>

#include <ole2.h>

#include <atomic>
#include <string>
#include <tuple>
#include <utility>

#include "win/handles.h"

namespace qarv::win {

// Keeps OLE running on this thread. Every interface pointer must go before it does.
class OleApartment : Pinned {
public:
    OleApartment() : started_(SUCCEEDED(OleInitialize(nullptr))) {}
    ~OleApartment();

    explicit operator bool() const { return started_; }

private:
    bool started_;
};

template <typename Interface>
class ComPtr {
public:
    ComPtr() = default;

    // Takes a reference of its own.
    ComPtr(Interface* object) : object_(object) {
        if (object_ != nullptr) object_->AddRef();
    }

    ComPtr(const ComPtr& other) : ComPtr(other.object_) {}
    ComPtr(ComPtr&& other) noexcept : object_(other.Detach()) {}

    template <typename Derived>
    ComPtr(const ComPtr<Derived>& other) : ComPtr(other.Get()) {}

    ComPtr& operator=(ComPtr other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }

    ~ComPtr() { Reset(); }

    explicit operator bool() const { return object_ != nullptr; }
    Interface* operator->() const { return object_; }
    Interface& operator*() const { return *object_; }
    [[nodiscard]] Interface* Get() const { return object_; }

    void Reset() {
        if (Interface* object = Detach()) object->Release();
    }

    // Hands the reference to the caller.
    [[nodiscard]] Interface* Detach() { return std::exchange(object_, nullptr); }

    // For a call that returns a reference through an argument.
    [[nodiscard]] Interface** Put() {
        Reset();
        return &object_;
    }
    [[nodiscard]] void** PutVoid() { return reinterpret_cast<void**>(Put()); }

    // Empty when the object has no such interface.
    template <typename Other>
    [[nodiscard]] ComPtr<Other> As() const {
        ComPtr<Other> other;
        if (object_ != nullptr) object_->QueryInterface(__uuidof(Other), other.PutVoid());
        return other;
    }

private:
    Interface* object_ = nullptr;
};

// Implements IUnknown for an object with these interfaces. Make one with MakeCom.
template <typename... Interfaces>
class ComObject : public Interfaces..., Pinned {
public:
    virtual ~ComObject() = default;

    STDMETHODIMP QueryInterface(REFIID id, void** result) override {
        if (result == nullptr) return E_POINTER;
        *result = id == IID_IUnknown ? Unknown() : FindInterface(id);
        if (*result == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }

    STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }

    STDMETHODIMP_(ULONG) Release() override {
        const ULONG left = --references_;
        if (left == 0) Delete();
        return left;
    }

    [[nodiscard]] IUnknown* Unknown() { return static_cast<std::tuple_element_t<0, std::tuple<Interfaces...>>*>(this); }

protected:
    // Override it to answer further ids, such as that of an interface's base.
    virtual void* FindInterface(REFIID id) {
        void* found = nullptr;
        std::ignore = ((id == __uuidof(Interfaces) && (found = static_cast<Interfaces*>(this))) || ...);
        return found;
    }

private:
    // Out of line, because the compiler cannot follow the count and would take each Release for the last.
    [[gnu::noinline]] void Delete() { delete this; }

    std::atomic<ULONG> references_ = 0;
};

template <typename Object, typename... Args>
[[nodiscard]] ComPtr<Object> MakeCom(Args&&... arguments) {
    return new Object(std::forward<Args>(arguments)...);
}

// "{2CE61DB3-85DD-11D1-A51D-00A0C9921F1F}"
[[nodiscard]] std::string GuidText(REFGUID id);

}  // namespace qarv::win
