// Tunebench and its panels under a French, Spanish, Polish or Brazilian Windows speak its language; a program without
// that language stays English.
#include "tests/builders/data_file_builder.h"
#include "tests/builders/hex.h"
#include "tests/builders/image_builder.h"
#include "tests/rig/rig.h"
#include "win/unicode.h"

namespace qarv {
namespace {

// What the session's language shows: Tunebench's title over an image file, its first menu, and a label of a panel.
struct Expected {
    std::string_view language;
    LANGID id;
    const char* title;
    const char* firstMenu;
    const char* panelLabel;
    const char* exitTitle;
};

constexpr Expected kLanguages[] = {
    {"fr_FR", LANG_FRENCH, "Paramètres de l'enregistreur : local", "Fichier", "Paramètres",
     "Quitter les paramètres de l'enregistreur"},
    {"es_ES", LANG_SPANISH, "Configuración del registrador : local", "Archivo", "Configuración",
     "Salir de la configuración del registrador"},
    {"pl_PL", LANG_POLISH, "Ustawienia rejestratora : lokalnie", "Plik", "Ustawienia",
     "Zamknij ustawienia rejestratora"},
    {"pt_BR", LANG_PORTUGUESE, "Configurações do registrador : local", "Arquivo", "Configurações",
     "Sair das configurações do registrador"},
};

// The texts above are UTF-8; windows give theirs in the session's code page.
std::string InCodePage(std::string_view utf8) {
    std::wstring wide(utf8.size(), L'\0');
    wide.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                                             wide.data(), static_cast<int>(wide.size()))));
    return win::Narrow(wide);
}

const Expected& SessionLanguage() {
    const std::string language = rig::EnvironmentValue("QARV_LANG").value_or("");
    for (const Expected& expected : kLanguages)
        if (expected.language == language) return expected;
    throw std::runtime_error("no texts for the language " + language);
}

TEST(Language, TunebenchAndItsPanelsSpeakIt) {
    const Expected& expected = SessionLanguage();
    EXPECT_EQ(PRIMARYLANGID(GetUserDefaultUILanguage()), expected.id);
    const std::string path = rig::SuitePath("images\\site.lgr");
    rig::PutFile(path, test::ImageBuilder()
                           .Site("Reservoir")
                           .Table(0, 0, 100)
                           .Set(0, 0, test::Hex("04 D2"))
                           .Table(1, 2, 80)
                           .Set(1, 0, test::Hex("00 96 20 00 05 18"))
                           .Table(5, 33, 40)
                           .Build());
    const win::Process editor = rig::Start("Tunebench.exe", "\"" + path + "\"");
    const rig::Window frame = rig::WaitForWindow(InCodePage(expected.title));
    EXPECT_EQ(frame.MenuEntries().front(), InCodePage(expected.firstMenu));
    std::ignore = frame.ItemOfClass("KIVODS02.DLL").Item(InCodePage(expected.panelLabel));
    frame.Screenshot(fmt::format("{}-tunebench", expected.language));
    frame.ItemOfClass("KIVODS00.DLL").Screenshot(fmt::format("{}-tunebench-master-table", expected.language));
    frame.Close();
    const rig::Window exit = rig::WaitForWindow(InCodePage(expected.exitTitle));
    exit.Screenshot(fmt::format("{}-tunebench-exit", expected.language));
    exit.Click(IDOK);
    EXPECT_EQ(rig::WaitForExit(editor), 0U);
}

// Graph has no French, Spanish or Polish; the transfer program is the one without Brazilian Portuguese.
TEST(Language, AProgramWithoutItStaysEnglish) {
    if (SessionLanguage().language == "pt_BR") {
        const win::Process transfer = rig::Start("QARVlite2QARVplus.exe");
        // Without settings it starts as the server of a cable and asks for the port.
        const rig::Window port = rig::WaitForWindow("QARV Lite Export Server");
        std::ignore = port.Item("Serve the other PC on this port:");
        port.Click(IDCANCEL);
        rig::WaitForExit(transfer);
        return;
    }
    const std::string file = R"(C:\DATA\0012_03.dat)";
    rig::PutFile(file, test::DataFileBuilder(Strategy::Count).Site("Hill").Start({2003, 2, 1}).Repeat(2, 4).Build());
    const win::Process graph = rig::Start("Graph.exe", file);
    const rig::Window frame = rig::WaitForWindow("Graph - Hill");
    EXPECT_EQ(frame.MenuEntries().front(), "File");
    frame.Close();
    EXPECT_EQ(rig::WaitForExit(graph), 0U);
}

}  // namespace
}  // namespace qarv
