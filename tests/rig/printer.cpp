#include "tests/rig/printer.h"

#include <windows.h>

#include <winspool.h>

#include <array>

#include "tests/rig/session.h"
#include "tests/rig/suite_folder.h"
#include "tests/rig/wait.h"

namespace qarv::rig {
namespace {

constexpr char kDriverName[] = "QARV File Printer";
constexpr char kPpdName[] = "qarv-file-printer.ppd";

// The least that the PostScript driver needs to know of a printer.
constexpr char kPpd[] = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "QARVFILE.PPD"
*Manufacturer: "QARV"
*Product: "(QARV File Printer)"
*ModelName: "QARV File Printer"
*NickName: "QARV File Printer"
*PSVersion: "(3010) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultPageSize: A4
*PageSize A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*DefaultImageableArea: A4
*ImageableArea A4: "18 18 577 824"
*DefaultPaperDimension: A4
*PaperDimension A4: "595 842"
)ppd";

}  // namespace

void InstallFilePrinter(const std::string& name) {
    // The driver reads its PPD where the spooler keeps drivers' files.
    std::array<char, MAX_PATH> folder{};
    DWORD size = 0;
    if (!GetPrinterDriverDirectoryA(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(folder.data()), MAX_PATH, &size)) {
        Fail("The printer drivers have no folder.");
    }
    std::string dataFile = std::string(folder.data()) + "\\" + kPpdName;
    PutFile(dataFile, std::string_view(kPpd));
    std::string driver = kDriverName;
    std::string driverPath = "wineps.drv";
    DRIVER_INFO_3A info{.cVersion = 3,
                        .pName = driver.data(),
                        .pDriverPath = driverPath.data(),
                        .pDataFile = dataFile.data(),
                        .pConfigFile = driverPath.data()};
    if (!AddPrinterDriverExA(nullptr, 3, reinterpret_cast<BYTE*>(&info), 0)) {
        Fail("The printer driver was not added: " + std::to_string(GetLastError()));
    }
    std::string printerName = name;
    std::string port = "FILE:";
    std::string processor = "WinPrint";
    std::string dataType = "RAW";
    PRINTER_INFO_2A printer{.pPrinterName = printerName.data(),
                            .pPortName = port.data(),
                            .pDriverName = driver.data(),
                            .pPrintProcessor = processor.data(),
                            .pDatatype = dataType.data()};
    HANDLE added = AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&printer));
    if (added == nullptr) Fail("The printer was not added: " + std::to_string(GetLastError()));
    ClosePrinter(added);
    if (!SetDefaultPrinterA(name.c_str())) Fail("The printer did not become the default.");
}

std::string PrintedText(const std::string& fileName) {
    return RunOnHost("timeout 60 ps2pdf '" + fileName +
                     "' printed.pdf 2>&1 && timeout 60 pdftotext -layout printed.pdf - && rm printed.pdf 2>&1");
}

}  // namespace qarv::rig
