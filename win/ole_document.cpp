#include "win/ole_document.h"

#include <cstring>

#include "common/base/path.h"
#include "win/clipboard.h"
#include "win/module.h"
#include "win/unicode.h"

namespace qarv::win {
namespace {

constexpr wchar_t kContentsStream[] = L"Contents";

UINT EmbedSourceFormat() {
    return ClipboardFormat("Embed Source");
}

HRESULT WriteContents(IStorage& storage, const DocumentClass& type, ByteView bytes) {
    ComPtr<IStream> stream;
    HRESULT result = WriteClassStg(&storage, type.id);
    if (SUCCEEDED(result)) {
        result =
            storage.CreateStream(kContentsStream, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, stream.Put());
    }
    return FAILED(result) ? result : stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
}

std::optional<Bytes> ReadContents(IStorage& storage) {
    ComPtr<IStream> stream;
    if (FAILED(storage.OpenStream(kContentsStream, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.Put()))) {
        return std::nullopt;
    }
    Bytes bytes;
    constexpr std::size_t kPieceSize = 64 * 1024;
    Bytes piece(kPieceSize);
    for (ULONG count = 0; SUCCEEDED(stream->Read(piece.data(), static_cast<ULONG>(piece.size()), &count));) {
        if (count == 0) return bytes;
        Append(bytes, ByteView(piece).first(count));
    }
    return std::nullopt;
}

// What Paste Special tells the user about the object: its kind, and where it came from.
Bytes EncodeDescriptor(const DocumentClass& type, const std::string& source) {
    const std::wstring kind = Widen(type.name) + L'\0';
    const std::wstring texts = kind + Widen(source) + L'\0';
    const std::size_t textsSize = texts.size() * sizeof(wchar_t);
    const OBJECTDESCRIPTOR descriptor{
        .cbSize = static_cast<ULONG>(sizeof descriptor + textsSize),
        .clsid = type.id,
        .dwDrawAspect = DVASPECT_CONTENT,
        .sizel = type.extent,
        .dwFullUserTypeName = sizeof descriptor,
        .dwSrcOfCopy = static_cast<DWORD>(sizeof descriptor + kind.size() * sizeof(wchar_t))};
    Bytes bytes(descriptor.cbSize);
    std::memcpy(bytes.data(), &descriptor, sizeof descriptor);
    std::memcpy(bytes.data() + sizeof descriptor, texts.data(), textsSize);
    return bytes;
}

}  // namespace

std::vector<ClassEntry> DocumentClassEntries(const DocumentClass& type) {
    const std::string classKey = R"(CLSID\)" + GuidText(type.id);
    const std::string program = Quoted(ProgramPath());
    std::vector<ClassEntry> entries = LocalServerEntries(type.id, type.progId, type.name);
    entries.insert(entries.end(), {
                                      {type.extension, type.progId},
                                      {type.progId + R"(\Insertable)", ""},
                                      {type.progId + R"(\DefaultIcon)", ProgramPath() + ",0"},
                                      {type.progId + R"(\shell\open\command)", program + R"( "%1")"},
                                      {classKey + R"(\Insertable)", ""},
                                      {classKey + R"(\DefaultIcon)", ProgramPath() + ",0"},
                                      {classKey + R"(\AuxUserType\2)", type.name},
                                      {classKey + R"(\AuxUserType\3)", type.application},
                                      {classKey + R"(\MiscStatus)", "0"},
                                      {classKey + R"(\Verb\0)", type.editVerb + ",0,2"},
                                  });
    return entries;
}

OleDocument::OleDocument(DocumentClass type, ServedDocument& document) : type_(std::move(type)), document_(document) {
    if (FAILED(CreateOleAdviseHolder(advice_.Put())) || FAILED(CreateDataAdviseHolder(dataAdvice_.Put()))) {
        throw std::bad_alloc();
    }
    Formats().OfferStorage(EmbedSourceFormat(),
                           [this](IStorage& storage) { return WriteContents(storage, type_, document_.Store()); });
    Formats().OfferPicture(type_.extent, [this] { return document_.DrawPicture(); });
}

void OleDocument::SendChanges() {
    if (std::exchange(unsent_, false)) dataAdvice_->SendOnDataChange(this, 0, 0);
}

void OleDocument::SetPath(const std::string& path) {
    unsaved_ = false;
    if (path != path_) {
        path_ = path;
        ComPtr<IMoniker> name;
        if (!path.empty()) CreateFileMoniker(Widen(path).c_str(), name.Put());
        SetName(name);
    }
    if (!path.empty()) advice_->SendOnSave();
}

bool OleDocument::UpdateContainer() {
    const ComPtr<IOleClientSite> site = site_;
    unsent_ = true;
    SendChanges();
    return site && SUCCEEDED(site->SaveObject());
}

bool OleDocument::CopyToClipboard() {
    onClipboard_ = Snapshot();
    return SUCCEEDED(OleSetClipboard(onClipboard_.Get()));
}

void OleDocument::Disconnect() {
    SayGoodbye();
    // Once the last container has let go there is nobody to cut off, and the call in which it let go is still
    // being answered.
    if (connections_ != 0) CoDisconnectObject(Unknown(), 0);
}

// The document goes whatever the container makes of it: one that does not take the update keeps the copy it had.
void OleDocument::LastUpdateOfContainer() {
    std::ignore = UpdateContainer();
}

void OleDocument::SayGoodbye() {
    if (std::exchange(disconnected_, true)) return;
    if (embedded_ && unsaved_) LastUpdateOfContainer();
    if (onClipboard_ && OleIsCurrentClipboard(onClipboard_.Get()) == S_OK) OleFlushClipboard();
    if (site_ && document_.IsOnScreen()) site_->OnShowWindow(FALSE);
    dataAdvice_->SendOnDataChange(this, 0, ADVF_DATAONSTOP);
    advice_->SendOnClose();
    SetName({});
    LockContainer(false);
    site_.Reset();
}

HRESULT OleDocument::DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) {
    const bool wantsAnyChange = format->cfFormat == 0;
    if (!wantsAnyChange && QueryGetData(format) != S_OK) return DV_E_FORMATETC;
    return dataAdvice_->Advise(this, format, flags, sink, connection);
}

HRESULT OleDocument::SetClientSite(IOleClientSite* site) {
    site_ = site;
    return S_OK;
}

HRESULT OleDocument::GetClientSite(IOleClientSite** site) {
    *site = ComPtr(site_).Detach();
    return S_OK;
}

HRESULT OleDocument::SetHostNames(LPCOLESTR application, LPCOLESTR document) {
    return Guarded(E_UNEXPECTED, [&] {
        containerDocument_ = Narrow(document != nullptr ? document : application != nullptr ? application : L"");
        return S_OK;
    });
}

HRESULT OleDocument::Close(DWORD saveOption) {
    return Guarded(E_UNEXPECTED, [&] {
        int answer = saveOption == OLECLOSE_NOSAVE ? IDNO : IDYES;
        if (embedded_ && unsaved_ && saveOption == OLECLOSE_PROMPTSAVE)
            answer = document_.AskToUpdate(containerDocument_);
        if (answer == IDCANCEL) return OLE_E_PROMPTSAVECANCELLED;
        if (answer == IDNO) unsaved_ = false;
        // The answer to this call is still to be sent, and would be lost if the program ended now: it ends when the
        // container lets go of the document.
        SayGoodbye();
        document_.SetOnScreen(false);
        closed_ = true;
        if (connections_ == 0) document_.Quit();
        return S_OK;
    });
}

HRESULT OleDocument::SetMoniker(DWORD, IMoniker*) {
    ComPtr<IMoniker> name;
    if (site_) site_->GetMoniker(OLEGETMONIKER_ONLYIFTHERE, OLEWHICHMK_OBJFULL, name.Put());
    if (embedded_) SetName(name);
    return S_OK;
}

HRESULT OleDocument::GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) {
    *moniker = nullptr;
    if (embedded_ && site_) return site_->GetMoniker(assign, which, moniker);
    *moniker = ComPtr(name_).Detach();
    return *moniker != nullptr ? S_OK : E_FAIL;
}

HRESULT OleDocument::GetClipboardData(DWORD, IDataObject** data) {
    *data = nullptr;
    Guarded([&] { *data = Snapshot().Detach(); });
    return *data != nullptr ? S_OK : E_FAIL;
}

HRESULT OleDocument::DoVerb(LONG verb, LPMSG, IOleClientSite*, LONG, HWND, LPCRECT) {
    if (verb < OLEIVERB_HIDE) return E_NOTIMPL;  // The verbs of editing in place.
    return Guarded(E_UNEXPECTED, [&] {
        Show(verb != OLEIVERB_HIDE);
        return verb > OLEIVERB_PRIMARY ? OLEOBJ_S_INVALIDVERB : S_OK;
    });
}

HRESULT OleDocument::GetExtent(DWORD aspect, SIZEL* extent) {
    *extent = aspect == DVASPECT_CONTENT ? type_.extent : SIZEL{};
    return aspect == DVASPECT_CONTENT ? S_OK : E_FAIL;
}

HRESULT OleDocument::GetMiscStatus(DWORD, DWORD* status) {
    *status = 0;
    return S_OK;
}

HRESULT OleDocument::Update() {
    unsent_ = true;
    SendChanges();
    return S_OK;
}

HRESULT OleDocument::GetClassID(CLSID* id) {
    *id = type_.id;
    return S_OK;
}

HRESULT OleDocument::InitNew(IStorage*) {
    return Guarded(E_UNEXPECTED, [&] {
        embedded_ = true;
        document_.OnEmbedded();
        SetChanged();
        return S_OK;
    });
}

// The whole document is read at once and written at once, so the storage need not be held.
HRESULT OleDocument::Load(IStorage* storage) {
    return Guarded(E_UNEXPECTED, [&] {
        const auto bytes = ReadContents(*storage);
        if (!bytes || !document_.Restore(*bytes)) return E_FAIL;
        const HRESULT result = InitNew(storage);
        unsaved_ = false;
        return result;
    });
}

HRESULT OleDocument::Save(IStorage* storage, BOOL sameAsLoad) {
    return Guarded(E_UNEXPECTED, [&] {
        const HRESULT result = WriteContents(*storage, type_, document_.Store());
        if (SUCCEEDED(result) && sameAsLoad) unsaved_ = false;
        return result;
    });
}

HRESULT OleDocument::SaveCompleted(IStorage* storage) {
    if (storage != nullptr) unsaved_ = false;
    if (!unsaved_) advice_->SendOnSave();
    return S_OK;
}

HRESULT OleDocument::Load(LPCOLESTR path, DWORD) {
    return Guarded(E_UNEXPECTED, [&] { return document_.OpenFile(Narrow(path)) ? S_OK : E_FAIL; });
}

HRESULT OleDocument::Save(LPCOLESTR path, BOOL remember) {
    return Guarded(E_UNEXPECTED, [&] {
        const std::string target = path != nullptr ? Narrow(path) : path_;
        if (target.empty() || !document_.SaveFile(target)) return E_FAIL;
        if (remember || path == nullptr) SetPath(target);
        return S_OK;
    });
}

HRESULT OleDocument::GetCurFile(LPOLESTR* path) {
    *path = nullptr;
    return name_ && !embedded_ ? name_->GetDisplayName(nullptr, nullptr, path) : S_FALSE;
}

DWORD OleDocument::AddConnection(DWORD type, DWORD) {
    return (type & EXTCONN_STRONG) != 0 ? ++connections_ : 0;
}

// The user holds a document that is on the screen; any other lives only for its containers.
DWORD OleDocument::ReleaseConnection(DWORD type, DWORD, BOOL lastReleaseCloses) {
    if ((type & EXTCONN_STRONG) == 0 || connections_ == 0) return 0;
    if (--connections_ == 0 && (closed_ || (lastReleaseCloses && !document_.IsOnScreen())))
        Guarded([&] { document_.Quit(); });
    return connections_;
}

void* OleDocument::FindInterface(REFIID id) {
    return id == IID_IPersist ? static_cast<IPersistStorage*>(this) : BasicDataObject::FindInterface(id);
}

// What is pasted must be the document as it was copied, whatever has happened to it since.
ComPtr<IDataObject> OleDocument::Snapshot() {
    const auto data = MakeCom<DataObject>();
    DataFormats& formats = data->Formats();
    formats.OfferStorage(EmbedSourceFormat(), [type = type_, bytes = document_.Store()](IStorage& storage) {
        return WriteContents(storage, type, bytes);
    });
    const Bytes descriptor = EncodeDescriptor(type_, path_.empty() ? type_.application : path_);
    formats.OfferBytes(ClipboardFormat("Object Descriptor"), descriptor);
    formats.OfferPicture(type_.extent, [picture = std::shared_ptr(document_.DrawPicture())] {
        return OwnedMetafile(CopyMetaFileA(picture.get(), nullptr));
    });
    if (!path_.empty() && name_) {
        formats.OfferStream(ClipboardFormat("Link Source"), [name = name_, id = type_.id](IStream& stream) {
            const HRESULT result = OleSaveToStream(name.Get(), &stream);
            return FAILED(result) ? result : WriteClassStm(&stream, id);
        });
        formats.OfferBytes(ClipboardFormat("Link Source Descriptor"), descriptor);
    }
    return data;
}

void OleDocument::SetName(ComPtr<IMoniker> name) {
    name_ = std::move(name);
    ComPtr<IRunningObjectTable> table;
    if ((!name_ && runningEntry_ == 0) || FAILED(GetRunningObjectTable(0, table.Put()))) return;
    if (runningEntry_ != 0) table->Revoke(std::exchange(runningEntry_, 0));
    if (!name_) return;
    table->Register(0, Unknown(), name_.Get(), &runningEntry_);
    advice_->SendOnRename(name_.Get());
}

void OleDocument::Show(bool shown) {
    const ComPtr<IOleClientSite> site = site_;
    if (site && shown) site->ShowObject();
    document_.SetOnScreen(shown);
    if (site) site->OnShowWindow(shown);
    if (shown) LockContainer(true);
}

// A container that is itself running unseen must not end while the user edits.
void OleDocument::LockContainer(bool lock) {
    if (lock && site_ && !lockedContainer_ && SUCCEEDED(site_->GetContainer(lockedContainer_.Put())) &&
        lockedContainer_) {
        lockedContainer_->LockContainer(TRUE);
    } else if (!lock && lockedContainer_) {
        std::exchange(lockedContainer_, {})->LockContainer(FALSE);
    }
}

}  // namespace qarv::win
