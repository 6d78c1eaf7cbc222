// Data in several formats, as the clipboard, a drag or an embedded object hands it over.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "common/base/bytes.h"
#include "win/com.h"
#include "win/guard.h"

namespace qarv::win {

using OwnedMetafile = Owned<HMETAFILE, DeleteMetaFile>;

// The formats on offer, best first, and how each is made when someone asks for it.
class DataFormats {
public:
    void OfferBytes(UINT format, Bytes bytes);
    void OfferStream(UINT format, std::function<HRESULT(IStream&)> fill);
    void OfferStorage(UINT format, std::function<HRESULT(IStorage&)> fill);

    // CF_METAFILEPICT, to be stretched to that size in hundredths of a millimetre.
    void OfferPicture(SIZE size, std::function<OwnedMetafile()> draw);

    [[nodiscard]] HRESULT Get(const FORMATETC& wanted, STGMEDIUM& medium) const;
    [[nodiscard]] HRESULT GetHere(const FORMATETC& wanted, STGMEDIUM& medium) const;
    [[nodiscard]] HRESULT Query(const FORMATETC& wanted) const { return Find(wanted) ? S_OK : DV_E_FORMATETC; }
    [[nodiscard]] HRESULT Enumerate(IEnumFORMATETC** result) const;

private:
    struct Offer {
        FORMATETC format;
        std::function<HRESULT(STGMEDIUM&)> fill;  // Makes a block or a picture; fills a stream or a storage.
    };

    void Add(UINT format, DWORD medium, std::function<HRESULT(STGMEDIUM&)> fill);
    [[nodiscard]] const Offer* Find(const FORMATETC& wanted) const;

    std::vector<Offer> offers_;
};

// IDataObject over DataFormats, for an object that may have other interfaces too.
template <typename... Others>
class BasicDataObject : public ComObject<IDataObject, Others...> {
public:
    [[nodiscard]] DataFormats& Formats() { return formats_; }

    STDMETHODIMP GetData(FORMATETC* wanted, STGMEDIUM* medium) override {
        return Guarded(E_UNEXPECTED, [&] { return formats_.Get(*wanted, *medium); });
    }
    STDMETHODIMP GetDataHere(FORMATETC* wanted, STGMEDIUM* medium) override {
        return Guarded(E_UNEXPECTED, [&] { return formats_.GetHere(*wanted, *medium); });
    }
    STDMETHODIMP QueryGetData(FORMATETC* wanted) override { return formats_.Query(*wanted); }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC* given, FORMATETC* canonical) override {
        *canonical = *given;
        canonical->ptd = nullptr;
        return DATA_S_SAMEFORMATETC;
    }
    STDMETHODIMP EnumFormatEtc(DWORD direction, IEnumFORMATETC** result) override {
        *result = nullptr;
        return Guarded(E_UNEXPECTED, [&] { return direction == DATADIR_GET ? formats_.Enumerate(result) : E_NOTIMPL; });
    }
    STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    DataFormats formats_;
};

using DataObject = BasicDataObject<>;

// For formats that travel in a memory block, which may be longer than what was put in it.
[[nodiscard]] bool HasFormat(IDataObject& data, UINT format);
[[nodiscard]] std::optional<Bytes> ReadData(IDataObject& data, UINT format);

// CF_HDROP
[[nodiscard]] Bytes EncodeFileList(const std::vector<std::string>& paths);
[[nodiscard]] std::vector<std::string> ReadFileList(IDataObject& data);

}  // namespace qarv::win
