#include "win/data_object.h"

#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>

#include "win/clipboard.h"

namespace qarv::win {
namespace {

FORMATETC FormatOf(UINT format, DWORD medium) {
    return {static_cast<CLIPFORMAT>(format), nullptr, DVASPECT_CONTENT, -1, medium};
}

template <typename Structure>
ByteView BytesOf(const Structure& structure) {
    return {reinterpret_cast<const std::uint8_t*>(&structure), sizeof structure};
}

HRESULT CreateStorageInMemory(IStorage** storage) {
    ComPtr<ILockBytes> memory;
    const HRESULT result = CreateILockBytesOnHGlobal(nullptr, TRUE, memory.Put());
    if (FAILED(result)) return result;
    return StgCreateDocfileOnILockBytes(memory.Get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, storage);
}

// Calls the reader with the memory block of that format, if there is one.
void WithBlock(IDataObject& data, UINT format, const std::function<void(HGLOBAL)>& read) {
    FORMATETC wanted = FormatOf(format, TYMED_HGLOBAL);
    STGMEDIUM medium{};
    if (FAILED(data.GetData(&wanted, &medium))) return;
    const std::unique_ptr<STGMEDIUM, Releaser<ReleaseStgMedium>> owner(&medium);
    if (medium.tymed == TYMED_HGLOBAL) read(medium.hGlobal);
}

}  // namespace

void DataFormats::OfferBytes(UINT format, Bytes bytes) {
    Add(format, TYMED_HGLOBAL, [bytes = std::move(bytes)](STGMEDIUM& medium) {
        medium.hGlobal = ToGlobal(bytes).release();
        return medium.hGlobal != nullptr ? S_OK : E_OUTOFMEMORY;
    });
}

void DataFormats::OfferStream(UINT format, std::function<HRESULT(IStream&)> fill) {
    Add(format, TYMED_ISTREAM, [fill = std::move(fill)](STGMEDIUM& medium) { return fill(*medium.pstm); });
}

void DataFormats::OfferStorage(UINT format, std::function<HRESULT(IStorage&)> fill) {
    Add(format, TYMED_ISTORAGE, [fill = std::move(fill)](STGMEDIUM& medium) { return fill(*medium.pstg); });
}

void DataFormats::OfferPicture(SIZE size, std::function<OwnedMetafile()> draw) {
    Add(CF_METAFILEPICT, TYMED_MFPICT, [size, draw = std::move(draw)](STGMEDIUM& medium) {
        OwnedMetafile metafile = draw();
        if (!metafile) return E_FAIL;
        const METAFILEPICT picture{MM_ANISOTROPIC, size.cx, size.cy, metafile.get()};
        medium.hMetaFilePict = ToGlobal(BytesOf(picture)).release();
        if (medium.hMetaFilePict == nullptr) return E_OUTOFMEMORY;
        HandedOver(metafile);
        return S_OK;
    });
}

HRESULT DataFormats::Get(const FORMATETC& wanted, STGMEDIUM& medium) const {
    medium = {};
    const Offer* offer = Find(wanted);
    if (offer == nullptr) return DV_E_FORMATETC;

    STGMEDIUM made{.tymed = offer->format.tymed};
    std::unique_ptr<STGMEDIUM, Releaser<ReleaseStgMedium>> owner(&made);
    HRESULT result = S_OK;
    if (made.tymed == TYMED_ISTREAM) result = CreateStreamOnHGlobal(nullptr, TRUE, &made.pstm);
    if (made.tymed == TYMED_ISTORAGE) result = CreateStorageInMemory(&made.pstg);
    if (SUCCEEDED(result)) result = offer->fill(made);
    if (SUCCEEDED(result)) medium = *owner.release();
    return result;
}

HRESULT DataFormats::GetHere(const FORMATETC& wanted, STGMEDIUM& medium) const {
    const Offer* offer = Find(wanted);
    if (offer == nullptr) return DV_E_FORMATETC;
    const bool canFill = medium.tymed == offer->format.tymed && (medium.tymed & (TYMED_ISTREAM | TYMED_ISTORAGE)) != 0;
    return canFill ? offer->fill(medium) : DV_E_TYMED;
}

HRESULT DataFormats::Enumerate(IEnumFORMATETC** result) const {
    std::vector<FORMATETC> formats;
    for (const Offer& offer : offers_) formats.push_back(offer.format);
    return SHCreateStdEnumFmtEtc(static_cast<UINT>(formats.size()), formats.data(), result);
}

void DataFormats::Add(UINT format, DWORD medium, std::function<HRESULT(STGMEDIUM&)> fill) {
    offers_.push_back({FormatOf(format, medium), std::move(fill)});
}

const DataFormats::Offer* DataFormats::Find(const FORMATETC& wanted) const {
    const auto offer = std::ranges::find_if(offers_, [&](const Offer& each) {
        return each.format.cfFormat == wanted.cfFormat && (each.format.tymed & wanted.tymed) != 0 &&
               wanted.dwAspect == DVASPECT_CONTENT;
    });
    return offer == offers_.end() ? nullptr : &*offer;
}

bool HasFormat(IDataObject& data, UINT format) {
    FORMATETC wanted = FormatOf(format, TYMED_HGLOBAL);
    return data.QueryGetData(&wanted) == S_OK;
}

std::optional<Bytes> ReadData(IDataObject& data, UINT format) {
    std::optional<Bytes> bytes;
    WithBlock(data, format, [&](HGLOBAL block) { bytes = FromGlobal(block); });
    return bytes;
}

Bytes EncodeFileList(const std::vector<std::string>& paths) {
    Bytes bytes = ToBytes(BytesOf(DROPFILES{.pFiles = sizeof(DROPFILES)}));
    for (const std::string& path : paths) Append(bytes, AsBytes(path + '\0'));
    bytes.push_back(0);
    return bytes;
}

std::vector<std::string> ReadFileList(IDataObject& data) {
    std::vector<std::string> paths;
    WithBlock(data, CF_HDROP, [&](HGLOBAL block) {
        constexpr UINT kAskForCount = 0xFFFF'FFFF;
        const auto list = static_cast<HDROP>(block);
        for (UINT i = 0, count = DragQueryFileA(list, kAskForCount, nullptr, 0); i < count; ++i) {
            std::string& path = paths.emplace_back(DragQueryFileA(list, i, nullptr, 0), '\0');
            DragQueryFileA(list, i, path.data(), static_cast<UINT>(path.size() + 1));
        }
    });
    return paths;
}

}  // namespace qarv::win
