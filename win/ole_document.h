// Lets other programs embed a document or link to its file. They show its picture; editing happens in the document's
// own window, never in theirs.
#pragma once

#include "win/com_server.h"
#include "win/data_object.h"

namespace qarv::win {

struct DocumentClass {
    CLSID id;
    std::string progId;
    std::string name;         // Of the kind of document.
    std::string application;  // The program's name.
    std::string extension;    // With its point.
    std::string editVerb;     // As a menu shows it.
    SIZE extent;              // Of every picture, in hundredths of a millimetre.
};

[[nodiscard]] std::vector<ClassEntry> DocumentClassEntries(const DocumentClass& type);

// What the program does for OLE.
class ServedDocument {
public:
    virtual ~ServedDocument() = default;

    // The same bytes as the document's file has.
    [[nodiscard]] virtual Bytes Store() = 0;
    [[nodiscard]] virtual bool Restore(ByteView bytes) = 0;

    [[nodiscard]] virtual bool OpenFile(const std::string& path) = 0;
    [[nodiscard]] virtual bool SaveFile(const std::string& path) = 0;

    // It sets its own window extent.
    [[nodiscard]] virtual OwnedMetafile DrawPicture() = 0;

    // A container has taken the document: it has no file from now on.
    virtual void OnEmbedded() = 0;

    [[nodiscard]] virtual bool IsOnScreen() const = 0;
    virtual void SetOnScreen(bool shown) = 0;

    // IDYES, IDNO or IDCANCEL.
    [[nodiscard]] virtual int AskToUpdate(const std::string& containerDocument) = 0;

    // Nobody needs the document any more.
    virtual void Quit() = 0;
};

class OleDocument final : public BasicDataObject<IOleObject, IPersistStorage, IPersistFile, IExternalConnection> {
public:
    OleDocument(DocumentClass type, ServedDocument& document);

    [[nodiscard]] bool IsEmbedded() const { return embedded_; }

    // The document has changed, and so needs saving. Its containers hear of it at the next SendChanges.
    void SetChanged() { unsaved_ = unsent_ = true; }
    void SendChanges();

    // The document is now that file, as saved; or, without a path, no file. Links find it by that.
    void SetPath(const std::string& path);

    // Has the container save the embedded document.
    [[nodiscard]] bool UpdateContainer();

    // Puts a copy on the clipboard, to be embedded, linked or pasted as a picture.
    [[nodiscard]] bool CopyToClipboard();

    // Updates the container if there are changes, and ends all connections. Call it before the document goes.
    void Disconnect();

    // IDataObject
    STDMETHODIMP DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) override;
    STDMETHODIMP DUnadvise(DWORD connection) override { return dataAdvice_->Unadvise(connection); }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA** result) override { return dataAdvice_->EnumAdvise(result); }

    // IOleObject
    STDMETHODIMP SetClientSite(IOleClientSite* site) override;
    STDMETHODIMP GetClientSite(IOleClientSite** site) override;
    STDMETHODIMP SetHostNames(LPCOLESTR application, LPCOLESTR document) override;
    STDMETHODIMP Close(DWORD saveOption) override;
    STDMETHODIMP SetMoniker(DWORD which, IMoniker* moniker) override;
    STDMETHODIMP GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) override;
    STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(DWORD, IDataObject** data) override;
    STDMETHODIMP DoVerb(LONG verb, LPMSG, IOleClientSite*, LONG, HWND, LPCRECT) override;
    STDMETHODIMP EnumVerbs(IEnumOLEVERB** verbs) override { return OleRegEnumVerbs(type_.id, verbs); }
    STDMETHODIMP IsUpToDate() override { return S_OK; }
    STDMETHODIMP GetUserClassID(CLSID* id) override { return GetClassID(id); }
    STDMETHODIMP GetUserType(DWORD form, LPOLESTR* name) override { return OleRegGetUserType(type_.id, form, name); }
    STDMETHODIMP SetExtent(DWORD, SIZEL*) override { return E_FAIL; }
    STDMETHODIMP GetExtent(DWORD aspect, SIZEL* extent) override;
    STDMETHODIMP Advise(IAdviseSink* sink, DWORD* connection) override { return advice_->Advise(sink, connection); }
    STDMETHODIMP Unadvise(DWORD connection) override { return advice_->Unadvise(connection); }
    STDMETHODIMP EnumAdvise(IEnumSTATDATA** result) override { return advice_->EnumAdvise(result); }
    STDMETHODIMP GetMiscStatus(DWORD, DWORD* status) override;
    STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }
    STDMETHODIMP Update() override;

    // IPersistStorage and IPersistFile
    STDMETHODIMP GetClassID(CLSID* id) override;
    STDMETHODIMP IsDirty() override { return unsaved_ ? S_OK : S_FALSE; }
    STDMETHODIMP InitNew(IStorage* storage) override;
    STDMETHODIMP Load(IStorage* storage) override;
    STDMETHODIMP Save(IStorage* storage, BOOL sameAsLoad) override;
    STDMETHODIMP SaveCompleted(IStorage* storage) override;
    STDMETHODIMP HandsOffStorage() override { return S_OK; }
    STDMETHODIMP Load(LPCOLESTR path, DWORD mode) override;
    STDMETHODIMP Save(LPCOLESTR path, BOOL remember) override;
    STDMETHODIMP SaveCompleted(LPCOLESTR) override { return S_OK; }
    STDMETHODIMP GetCurFile(LPOLESTR* path) override;

    // IExternalConnection
    STDMETHODIMP_(DWORD) AddConnection(DWORD type, DWORD) override;
    STDMETHODIMP_(DWORD) ReleaseConnection(DWORD type, DWORD, BOOL lastReleaseCloses) override;

private:
    void* FindInterface(REFIID id) override;
    // Tells the container that the document goes, and lets go of it; the connections stay.
    void LastUpdateOfContainer();
    void SayGoodbye();
    [[nodiscard]] ComPtr<IDataObject> Snapshot();
    void SetName(ComPtr<IMoniker> name);
    void Show(bool shown);
    void LockContainer(bool lock);

    DocumentClass type_;
    ServedDocument& document_;
    ComPtr<IOleAdviseHolder> advice_;
    ComPtr<IDataAdviseHolder> dataAdvice_;
    ComPtr<IOleClientSite> site_;
    ComPtr<IOleContainer> lockedContainer_;
    ComPtr<IDataObject> onClipboard_;
    ComPtr<IMoniker> name_;
    DWORD runningEntry_ = 0;
    std::string path_;
    std::string containerDocument_;
    DWORD connections_ = 0;
    bool embedded_ = false;
    bool unsaved_ = false;
    bool unsent_ = false;
    bool disconnected_ = false;
    bool closed_ = false;  // By the container, which has still to let go.
};

}  // namespace qarv::win
