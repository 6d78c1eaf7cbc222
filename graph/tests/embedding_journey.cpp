// A small container that embeds a graph, as a word processor would.
#include "graph/res/resource.h"
#include "tests/builders/data_file_builder.h"
#include "tests/rig/rig.h"
#include "win/com.h"

namespace qarv::graph {
namespace {

const std::string kFile = R"(C:\DATA\0012_03.dat)";

// The container's side of one embedded object: it saves the object into the storage that it gave it.
class ClientSite final : public win::ComObject<IOleClientSite> {
public:
    explicit ClientSite(IStorage& storage) : storage_(storage) {}

    void Hold(IOleObject* object) { object_ = object; }
    [[nodiscard]] int Saves() const { return saves_; }

    STDMETHODIMP SaveObject() override {
        const auto persist = win::ComPtr<IOleObject>(object_).As<IPersistStorage>();
        if (!persist) return E_FAIL;
        if (FAILED(OleSave(persist.Get(), &storage_, TRUE))) return E_FAIL;
        persist->SaveCompleted(nullptr);
        ++saves_;
        return storage_.Commit(STGC_DEFAULT);
    }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP GetContainer(IOleContainer**) override { return E_NOINTERFACE; }
    STDMETHODIMP ShowObject() override { return S_OK; }
    STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
    STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

private:
    IStorage& storage_;
    IOleObject* object_ = nullptr;  // The container owns it.
    int saves_ = 0;
};

// A failure reads as the code that COM gave.
std::string HexOf(HRESULT result) {
    return fmt::format("{:#x}", static_cast<unsigned>(result));
}

class Embedding : public testing::Test {
protected:
    Embedding() {
        rig::PutFile(kFile, test::DataFileBuilder(Strategy::Count)
                                .Site("Hill")
                                .Start({2003, 2, 1})
                                .Units("l/s")
                                .Repeat(2, 192)
                                .Build());
        EXPECT_TRUE(SUCCEEDED(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes_.Put())));
        EXPECT_TRUE(SUCCEEDED(StgCreateDocfileOnILockBytes(
            bytes_.Get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, storage_.Put())));
        site_ = win::MakeCom<ClientSite>(*storage_);
    }

    // Wine's OleCreateFromData leaves the picture cache empty whatever the render option, so the container fills it
    // as OLERENDER_DRAW has it done.
    static void CachePicture(IOleObject& object, IDataObject& data) {
        const auto cache = win::ComPtr<IOleObject>(&object).As<IOleCache2>();
        ASSERT_TRUE(cache);
        FORMATETC picture{CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
        DWORD connection = 0;
        ASSERT_TRUE(SUCCEEDED(cache->Cache(&picture, ADVF_PRIMEFIRST, &connection)));
        ASSERT_TRUE(SUCCEEDED(cache->InitCache(&data)));
    }

    [[nodiscard]] static SIZEL ExtentOf(IOleObject& object) {
        SIZEL extent{};
        EXPECT_TRUE(SUCCEEDED(object.GetExtent(DVASPECT_CONTENT, &extent)));
        return extent;
    }

    win::OleApartment apartment_;
    win::ComPtr<ILockBytes> bytes_;
    win::ComPtr<IStorage> storage_;
    win::ComPtr<ClientSite> site_;
};

TEST_F(Embedding, AGraphIsPastedOpenedUpdatedAndReloaded) {
    const win::Process graph = rig::Start("Graph.exe", kFile);
    const rig::Window frame = rig::WaitForWindow("Graph - Hill");
    frame.ChooseCommand(ID_COPY);
    win::ComPtr<IDataObject> clipboard;
    WAIT_UNTIL(SUCCEEDED(OleGetClipboard(clipboard.Put())) && OleQueryCreateFromData(clipboard.Get()) == S_OK);

    win::ComPtr<IOleObject> object;
    ASSERT_TRUE(SUCCEEDED(OleCreateFromData(clipboard.Get(), IID_IOleObject, OLERENDER_DRAW, nullptr, site_.Get(),
                                            storage_.Get(), object.PutVoid())));
    site_->Hold(object.Get());
    CachePicture(*object, *clipboard);
    clipboard.Reset();
    frame.Close();
    rig::WaitForExit(graph);
    EXPECT_EQ(ExtentOf(*object).cx, 15000);
    EXPECT_EQ(ExtentOf(*object).cy, 8000);

    ASSERT_TRUE(SUCCEEDED(object->SetHostNames(L"Container", L"Report")));
    ASSERT_TRUE(SUCCEEDED(object->DoVerb(OLEIVERB_OPEN, nullptr, site_.Get(), 0, nullptr, nullptr)));
    const rig::Window opened = rig::WaitForWindow("Graph*");
    opened.Screenshot("graph-embedded");
    EXPECT_EQ(opened.ItemOfClass(WC_LISTVIEWA).Rows().at(0).at(1), "Hill");
    opened.Post(WM_COMMAND, ID_SET_TITLE);
    const rig::Window title = rig::WaitForWindow("Graph Title");
    title.Item(IDC_TITLE).Type("Pumping test");
    title.Click(IDOK);
    opened.ChooseCommand(ID_UPDATE);
    WAIT_UNTIL(site_->Saves() == 1);
    // The stored range is the graph's too: setting it leaves something to save.
    opened.ChooseCommand(ID_STATE_SET);
    ASSERT_EQ(HexOf(object->Close(OLECLOSE_SAVEIFDIRTY)), "0x0");
    WAIT_UNTIL(site_->Saves() == 2);
    object.Reset();
    opened.WaitUntilGone();

    win::ComPtr<IOleObject> reloaded;
    ASSERT_TRUE(SUCCEEDED(OleLoad(storage_.Get(), IID_IOleObject, site_.Get(), reloaded.PutVoid())));
    site_->Hold(reloaded.Get());
    EXPECT_EQ(ExtentOf(*reloaded).cx, 15000);
    ASSERT_TRUE(SUCCEEDED(reloaded->DoVerb(OLEIVERB_OPEN, nullptr, site_.Get(), 0, nullptr, nullptr)));
    const rig::Window again = rig::WaitForWindow("Graph*");
    EXPECT_EQ(again.ItemOfClass(WC_LISTVIEWA).Rows().at(0).at(1), "Hill");
    again.Post(WM_COMMAND, ID_SET_TITLE);
    const rig::Window titleAgain = rig::WaitForWindow("Graph Title");
    EXPECT_EQ(titleAgain.Item(IDC_TITLE).Text(), "Pumping test");
    titleAgain.Click(IDCANCEL);
    // A call that comes while the dialog still winds down its own loop may be turned away.
    titleAgain.WaitUntilGone();
    again.Settle();
    ASSERT_EQ(HexOf(reloaded->Close(OLECLOSE_NOSAVE)), "0x0");
}

}  // namespace
}  // namespace qarv::graph
