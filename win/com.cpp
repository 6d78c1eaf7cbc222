#include "win/com.h"

#include "win/unicode.h"

namespace qarv::win {

OleApartment::~OleApartment() {
    if (started_) OleUninitialize();
}

std::string GuidText(REFGUID id) {
    wchar_t text[40]{};
    StringFromGUID2(id, text, std::size(text));
    return Narrow(text);
}

}  // namespace qarv::win
