#include "features/api/verscribe.h"

#include "features/core/feature_table.h"
#include "win/disk.h"
#include "win/guard.h"
#include "win/module.h"

int Verscribe_Features(const char* identity, std::uint32_t* features, char* name, int nameSize) {
    using namespace qarv;
    constexpr int kFound = 0;
    constexpr int kNotFound = 1;

    return win::Guarded(kNotFound, [&] {
        win::Disk disk;
        const Bytes table = ReadWholeFile(disk, win::ModuleFolder() + "Verscribe.DEF", Sharing::Read).value_or(Bytes{});
        const features::Firmware firmware = features::LookUpFirmware(AsText(table), identity);
        *features = firmware.mask.value_or(0);
        if (nameSize > 0) name[firmware.name.copy(name, nameSize - 1)] = '\0';
        return firmware.mask ? kFound : kNotFound;
    });
}
