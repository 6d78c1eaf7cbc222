#include "datafiles/testing/memory_data_library.h"

#include "tests/fakes/resource_texts.h"

namespace qarv::test {

std::string FakeDataEnvironment::Text(int id) {
    static const auto kTexts = ReadResourceTexts("datafiles/res/datafiles.rc");
    return kTexts.at(id);
}

bool FakeDataEnvironment::AskYesNo(const std::string& text, const std::string&) {
    messages.push_back(text);
    return download != nullptr;
}

}  // namespace qarv::test
